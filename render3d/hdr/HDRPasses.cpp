/*
 * Draws the HDR picture as a chain of full-target passes through one effect. draw() measures the
 * scene's luminance, extracts and blurs the bright parts, makes bloom, star, after-image and
 * ghosts from them, and combines all of it with the source in buffers.scene. The steps share the
 * effect's parameters and the textures of HDRBuffers, some of which are reused for a second
 * purpose, so their order matters. Each pass reads what earlier ones wrote, and parameters must be
 * set before the pass that uses them. The device's render target, viewport and depth surface are
 * put back at the end.
 */
#include "render3d/hdr/HDRPasses.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <core/Retained.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/hdr/GlareDefinition.h>
#include <render3d/hdr/HDRBuffers.h>
#include <render3d/hdr/HDRSettings.h>

namespace Zelvo {
namespace {

constexpr int kHDRSamplers = 8;
const char* const kHDRTextureNames[kHDRSamplers] = {
    "g_HdrTexture0", "g_HdrTexture1", "g_HdrTexture2", "g_HdrTexture3",
    "g_HdrTexture4", "g_HdrTexture5", "g_HdrTexture6", "g_HdrTexture7"};

// Samples of one streak pass and the streaks merged at most.
constexpr int kHDRStarSamples = 8;
// Must not exceed 8: the streaks end up in star[1] to star[8], and star[9] is already a work
// texture.
constexpr std::size_t kHDRStarLines = 8;
// Each streak pass reaches this many times further than the one before.
constexpr float kHDRStarReach = 4.0f;

// How much further red, green and blue reach per unit of chromatic
// aberration: colours part along the streaks and at the ghosts' edges.
const float kHDRDispersion[3] = {0.1f, 0.0f, -0.1f};

// The ghosts a lens throws: colour (r, g, b) and scale about the centre
// (negative: mirrored through it). All but one lie across the centre from
// the light; the large ones are faint.
const D3DXVECTOR4 kHDRGhosts[] = {{0.05f, 0.04f, 0.03f, -0.4f}, {0.03f, 0.02f, 0.04f, -0.6f},
                                  {0.04f, 0.06f, 0.09f, -0.9f}, {0.10f, 0.16f, 0.07f, -1.7f},
                                  {0.12f, 0.07f, 0.13f, 2.5f},  {0.08f, 0.10f, 0.15f, -3.2f}};

// The field order is the memory layout that D3DFVF_XYZRHW with D3DFVF_TEX1 prescribes: four floats
// of position, then two of texture coordinates.
struct HDRQuadVertex {
  float x, y, z, rhw;
  float u, v;
};

}  // namespace

// The buffers are held by reference, so they must outlive this object and be created before draw()
// is called.
HDRPasses::HDRPasses(IDirect3DDevice9* d3dDevice, ID3DXEffect* hdrEffect, HDRBuffers& targets)
    : device(d3dDevice), effect(hdrEffect), buffers(targets) {}

// The texture area without the one-texel border: a width of 342 gives u from 1/342 to 341/342, the
// 340 texels of content.
HDRPasses::UvRect HDRPasses::insideBorder(const HDRTarget& target) {
  D3DSURFACE_DESC desc{};
  target.surface->GetDesc(&desc);
  const auto w = static_cast<float>(desc.Width);
  const auto h = static_cast<float>(desc.Height);
  return {1.0f / w, 1.0f / h, (w - 1.0f) / w, (h - 1.0f) / h};
}

void HDRPasses::draw(IDirect3DTexture9* source, const HDRSettings& settings,
                     const GlareDefinition& glare, const HDRFrame& frame) {
  Retained<IDirect3DSurface9> oldTarget;
  Retained<IDirect3DSurface9> oldDepth;
  D3DVIEWPORT9 oldViewport{};
  device->GetRenderTarget(0, oldTarget.out());
  device->GetDepthStencilSurface(oldDepth.out());
  device->GetViewport(&oldViewport);
  // A depth surface smaller than the render target is not allowed in Direct3D 9, and the passes
  // draw with depth testing off, so none is bound meanwhile.
  device->SetDepthStencilSurface(nullptr);

  effect->SetFloat("g_fMiddleGray", settings.middleGray);
  const D3DXVECTOR4 brightPass(settings.brightPassThreshold, settings.brightPassOffset, 0, 0);
  effect->SetVector("g_vBrightPass", &brightPass);
  const D3DXVECTOR4 range(settings.minLuminance, settings.maxLuminance, 0, 0);
  effect->SetVector("g_vLuminanceRange", &range);
  const float ca = glare.chromaticAberration;
  // An aberration of 0.5 gives red 0.05, green 0 and blue -0.05.
  const D3DXVECTOR4 dispersion(ca * kHDRDispersion[0], ca * kHDRDispersion[1],
                               ca * kHDRDispersion[2], 0.0f);
  effect->SetVector("g_vDispersion", &dispersion);
  const D3DXVECTOR4 toneMap(static_cast<float>(std::clamp(settings.toneMapping, -8, 8)),
                            settings.blueShift ? 1.0f : 0.0f, 0, 0);
  effect->SetVector("g_vToneMap", &toneMap);

  // Has to run first: the bright pass and the final pass read the scaled scene or the adapted
  // luminance made here.
  measureLuminance(source, frame.adaptation);
  D3DSURFACE_DESC scaled{};
  buffers.scaled.surface->GetDesc(&scaled);
  // The scaled scene covers the whole picture, the bright pass only the cropped one. At 1366 x 768
  // the scaled width is 341 and the cropped quarter 340, so u ends at 340/341 and the 340 inner
  // texels of the target receive just as many of the source.
  const UvRect cropped{
      0.0f, 0.0f, static_cast<float>(buffers.croppedWidth / 4) / static_cast<float>(scaled.Width),
      static_cast<float>(buffers.croppedHeight / 4) / static_cast<float>(scaled.Height)};
  pass("HdrBrightPassFilter", buffers.brightPass, true, cropped,
       {buffers.scaled.texture.get(), buffers.adaptedLumCur.texture.get()});
  pass("HdrGaussBlur5x5", buffers.starSource, true, insideBorder(buffers.brightPass),
       {buffers.brightPass.texture.get()});
  bloom(glare.bloomLuminance);
  star(glare, frame.starTurn);
  // Comes after bloom(), whose result it reads, and after star(), because it draws into work
  // texture A.
  afterImage(glare, frame.afterImageKept);
  // Ghosts share star[10] with the streaks' work texture B, so they can be drawn only once star()
  // is finished with it.
  const bool ghosted = ghosts(glare);
  // The preset's glare luminance scales all of the glare; a preset scale
  // that is not a positive number leaves its part out.
  const float glareScale = glare.glareLuminance > 0.0f ? glare.glareLuminance : 0.0f;
  // Without ghosts, star[10] still holds other content, and a scale of 0 keeps it out of the
  // picture.
  const float ghostScale = ghosted ? glare.ghostLuminance : 0.0f;
  const float afterImageScale = glare.afterImageLuminance > 0.0f ? glare.afterImageLuminance : 0.0f;
  // The star and bloom luminances of the preset were already handed over in star() and bloom(), so
  // only the settings' scales appear here. "Cheap Lens Camera" has ghosts of 1.5 and a glare of
  // 1.25, which makes a ghost factor of 1.875.
  const D3DXVECTOR4 scales(settings.bloomScale * glareScale, settings.starScale * glareScale,
                           ghostScale * glareScale, afterImageScale * glareScale);
  effect->SetVector("g_vBloomStarScale", &scales);
  pass("HdrFinalScenePass", buffers.scene, false, UvRect{},
       {source, buffers.bloom[0].texture.get(), buffers.star[0].texture.get(),
        buffers.adaptedLumCur.texture.get(), buffers.star[HDRBuffers::kGhostStar].texture.get(),
        buffers.star[HDRBuffers::kAfterImageStar].texture.get()});

  // An effect keeps a reference to each texture set on it; clearing them lets the default-pool
  // textures go when the buffers are freed.
  for (const char* name : kHDRTextureNames) {
    effect->SetTexture(name, nullptr);
  }
  // The target goes first, since SetRenderTarget resets the viewport to the size of the whole
  // target.
  if (oldTarget) {
    device->SetRenderTarget(0, oldTarget.get());
    device->SetViewport(&oldViewport);
  }
  device->SetDepthStencilSurface(oldDepth.get());
}

// Reduces the source to a single texel by way of the scaled scene and the sides 64, 16, 4 and 1,
// then moves the adapted luminance on from its previous value using that mean.
void HDRPasses::measureLuminance(IDirect3DTexture9* source, float adaptation) {
  pass("HdrDownScale4x4", buffers.scaled, false, UvRect{}, {source});
  pass("HdrSampleLumInitial", buffers.toneMap[3], false, UvRect{}, {buffers.scaled.texture.get()});
  pass("HdrDownScale4x4", buffers.toneMap[2], false, UvRect{}, {buffers.toneMap[3].texture.get()});
  pass("HdrDownScale4x4", buffers.toneMap[1], false, UvRect{}, {buffers.toneMap[2].texture.get()});
  pass("HdrSampleLumFinal", buffers.toneMap[0], false, UvRect{},
       {buffers.toneMap[1].texture.get()});
  // Swapped before the pass, so that the last picture's result is read as adaptedLumLast while the
  // other texture is drawn into; one texture cannot be both at once.
  buffers.swapAdaptedLuminance();
  effect->SetFloat("g_fAdaptation", adaptation);
  pass("HdrCalculateAdaptedLum", buffers.adaptedLumCur, false, UvRect{},
       {buffers.adaptedLumLast.texture.get(), buffers.toneMap[0].texture.get()});
}

// Halves the blurred bright pass, blurs it again and then runs the bloom technique along x and
// along y. The steps read inside the border, and bloom[0], which has none, receives only the
// content.
void HDRPasses::bloom(float luminance) {
  pass("HdrDownScale2x2", buffers.bloomSource, true, insideBorder(buffers.starSource),
       {buffers.starSource.texture.get()});
  pass("HdrGaussBlur5x5", buffers.bloom[2], true, insideBorder(buffers.bloomSource),
       {buffers.bloomSource.texture.get()});
  setStep(1.0f, 0.0f);
  // The luminance is handed to the horizontal pass only and the vertical one gets 1, so it is not
  // given twice.
  setScale(luminance, 0.0f);
  pass("HdrBloom", buffers.bloom[1], true, insideBorder(buffers.bloom[2]),
       {buffers.bloom[2].texture.get()});
  setStep(0.0f, 1.0f);
  setScale(1.0f, 0.0f);
  pass("HdrBloom", buffers.bloom[0], false, insideBorder(buffers.bloom[1]),
       {buffers.bloom[1].texture.get()});
}

// Draws each streak in up to three passes that reach further each time, then merges the streaks
// into star[0].
void HDRPasses::star(const GlareDefinition& glare, float turn) {
  const StarDefinition& definition = glare.star;
  const std::size_t lines = std::min(definition.lines.size(), kHDRStarLines);
  // The final pass always reads star[0], so it is blackened when there is nothing to draw, or an
  // old star would stay. The negated comparison also catches a luminance that is not a number.
  if (lines == 0 || !(glare.starLuminance > 0.0f)) {
    device->ColorFill(buffers.star[0].surface.get(), nullptr, 0);
    return;
  }
  const float inclination = definition.inclination + glare.starInclination + turn;
  for (std::size_t l = 0; l < lines; ++l) {
    const StarLine& line = definition.lines[l];
    // At least one pass is needed to fill the streak's texture, even if the line asks for none.
    const int passes = std::clamp(line.passes, 1, 3);
    const float angle = inclination + line.angle;
    for (int p = 0; p < passes; ++p) {
      // With a sample length of 1 the strides of the three passes are 1, 4 and 16.
      const float stride = line.sampleLength * std::pow(kHDRStarReach, static_cast<float>(p));
      D3DXVECTOR4 weights[kHDRStarSamples];
      for (int k = 0; k < kHDRStarSamples; ++k) {
        // The fade follows the distance and not the sample number: at 0.85, sample 1 weighs 0.85
        // in the first pass and 0.85 to the 4th, about 0.52, in the second.
        const float fade = std::pow(line.attenuation, stride * static_cast<float>(k));
        // The luminance enters in the first pass alone, or it would multiply up with each pass; at
        // 2.0 every first-pass weight is scaled by 2.0 / 8 = 0.25.
        const float weight = fade * (p == 0 ? glare.starLuminance / kHDRStarSamples : 1.0f);
        weights[k] = D3DXVECTOR4(weight, weight, weight, weight);
      }
      effect->SetVectorArray("g_avStarWeights", weights, kHDRStarSamples);
      // An angle of 0 steps along y, 90 degrees along x.
      setStep(std::sin(angle) * stride, std::cos(angle) * stride);
      const bool first = p == 0;
      const bool last = p == passes - 1;
      const std::size_t workA = HDRBuffers::kStarWorkA;
      const std::size_t workB = HDRBuffers::kStarWorkB;
      // The work textures alternate so that no pass reads its own target. Three passes go from
      // starSource to A, from A to B and from B to star[1 + l]; a single pass goes straight from
      // starSource to star[1 + l].
      const HDRTarget& from = first ? buffers.starSource : buffers.star[p % 2 == 1 ? workA : workB];
      const HDRTarget& to = last ? buffers.star[1 + l] : buffers.star[p % 2 == 0 ? workA : workB];
      // Only starSource has a border to leave out; the star textures are read in full.
      pass("HdrStar", to, false, first ? insideBorder(from) : UvRect{}, {from.texture.get()});
    }
  }
  // The count goes along because all eight textures are bound regardless: with four lines the
  // factor is 0.25, and star[5] to star[8] hold nothing of this star.
  setScale(1.0f / static_cast<float>(lines), static_cast<float>(lines));
  pass("HdrMergeTextures", buffers.star[0], false, UvRect{},
       {buffers.star[1].texture.get(), buffers.star[2].texture.get(), buffers.star[3].texture.get(),
        buffers.star[4].texture.get(), buffers.star[5].texture.get(), buffers.star[6].texture.get(),
        buffers.star[7].texture.get(), buffers.star[8].texture.get()});
}

// Combines the kept after-image with the new bloom in work texture A, as the kept one cannot be
// read and drawn into at once, and then swaps the two.
void HDRPasses::afterImage(const GlareDefinition& glare, float kept) {
  const D3DXVECTOR4 afterImage(glare.afterImageSensitivity, kept, 0.0f, 0.0f);
  effect->SetVector("g_vAfterImage", &afterImage);
  pass("HdrAfterImage", buffers.star[HDRBuffers::kStarWorkA], false, UvRect{},
       {buffers.star[HDRBuffers::kAfterImageStar].texture.get(), buffers.bloom[0].texture.get()});
  buffers.swapAfterImage();
}

// False means that nothing was drawn and star[10] must not be shown; draw() then sets the ghosts'
// scale to 0.
bool HDRPasses::ghosts(const GlareDefinition& glare) {
  if (!(glare.ghostLuminance > 0.0f)) {
    return false;
  }
  constexpr auto count = static_cast<UINT>(std::size(kHDRGhosts));
  effect->SetVectorArray("g_avGhosts", kHDRGhosts, count);
  const D3DXVECTOR4 shape(glare.ghostDistortion, static_cast<float>(count), 0.0f, 0.0f);
  effect->SetVector("g_vGhostShape", &shape);
  pass("HdrGhost", buffers.star[HDRBuffers::kGhostStar], false, insideBorder(buffers.bloomSource),
       {buffers.bloomSource.texture.get()});
  return true;
}

void HDRPasses::setStep(float x, float y) {
  const D3DXVECTOR4 step(x, y, 0.0f, 0.0f);
  effect->SetVector("g_vSampleStep", &step);
}

void HDRPasses::setScale(float factor, float count) {
  const D3DXVECTOR4 scale(factor, count, 0.0f, 0.0f);
  effect->SetVector("g_vSampleScale", &scale);
}

// Draws one quad over the target, or over all but its outer ring when bordered, with the given
// part of the textures stretched across it. The textures go to g_HdrTexture0 onwards in list
// order, eight at most. No viewport is set, because SetRenderTarget already makes it cover the new
// target.
void HDRPasses::pass(const char* technique, const HDRTarget& target, bool bordered,
                     const UvRect& uv, std::initializer_list<IDirect3DTexture9*> textures) {
  D3DSURFACE_DESC desc{};
  target.surface->GetDesc(&desc);
  const float inset = bordered ? 1.0f : 0.0f;
  const float x1 = static_cast<float>(desc.Width) - inset;
  const float y1 = static_cast<float>(desc.Height) - inset;
  // Positions are in pixels of the target, as rhw vertices skip the transformation; the corners
  // are ordered for a strip of two triangles.
  const HDRQuadVertex quad[4] = {{inset, inset, 0.0f, 1.0f, uv.u0, uv.v0},
                                 {x1, inset, 0.0f, 1.0f, uv.u1, uv.v0},
                                 {inset, y1, 0.0f, 1.0f, uv.u0, uv.v1},
                                 {x1, y1, 0.0f, 1.0f, uv.u1, uv.v1}};
  device->SetRenderTarget(0, target.surface.get());
  effect->SetTechnique(technique);
  int sampler = 0;
  for (IDirect3DTexture9* texture : textures) {
    effect->SetTexture(kHDRTextureNames[sampler++], texture);
  }
  UINT passes = 0;
  // If the effect cannot begin, the target keeps its former content and End must not be called.
  if (FAILED(effect->Begin(&passes, 0))) {
    return;
  }
  if (passes > 0 && SUCCEEDED(effect->BeginPass(0))) {
    // Set after BeginPass, which applies the states of the effect's own pass and could override
    // them if they came earlier.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(HDRQuadVertex));
    effect->EndPass();
  }
  effect->End();
}

}  // namespace Zelvo
