// The deferred renderer's frame: G-buffer, shadows, lights, light post
// effects, compose and the forward copy.

#include <cmath>
#include <functional>
#include <utility>

#include <core/Angles.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Mesh.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/renderers/ForwardRenderer.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace deferred_frame {
namespace {

// Must not exceed the number of simultaneous targets that createBuffers demands of the device.
constexpr DWORD kGBufferTargets = 4;

// The fourth component carries an extra value: the radius beside a light's position, 0 beside a
// direction.
D3DXVECTOR4 vector4(const D3DXVECTOR3& v, float w) {
  return D3DXVECTOR4(v.x, v.y, v.z, w);
}

D3DXVECTOR4 vector4(const D3DXCOLOR& c) {
  return D3DXVECTOR4(c.r, c.g, c.b, c.a);
}

// SetVector wants an address; the const reference lets callers pass a temporary. The result is not
// checked, so an effect lacking the parameter is simply left without it.
void setVector(ID3DXEffect* fx, const char* name, const D3DXVECTOR4& value) {
  fx->SetVector(name, &value);
}

// The effect of a light's kind among the renderer's.
Effect* effectOfKind(const DeferredRenderer& renderer, DeferredLight::Kind kind) {
  // A kind without an effect of its own gives null, on which drawLight stops after it has drawn
  // the children.
  switch (kind) {
    case DeferredLight::Kind::Point:
      return renderer.getEffect(DeferredRenderer::kPointLight);
    case DeferredLight::Kind::Spot:
      return renderer.getEffect(DeferredRenderer::kSpotLight);
    case DeferredLight::Kind::Directional:
      return renderer.getEffect(DeferredRenderer::kDirectionalLight);
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace deferred_frame

void DeferredRenderer::render(Camera* camera) {
  IDirect3DDevice9* device = d3d->getDevice();
  // Light effects are not demanded here: without them the frame still runs and their lights add
  // nothing.
  if (!buffersCreated || !camera || !device || !effects[kClear] || !effects[kCompose]) {
    return;
  }
  const ScopedPerfEvent event(0xFF00FF00, L"DeferredRenderer::render");
  Retained<IDirect3DSurface9> target;
  // Fetched before fillGBuffer replaces target 0. The handle keeps the surface referenced until
  // composeInto has put it back.
  if (FAILED(device->GetRenderTarget(0, target.out()))) {
    return;
  }
  // The frame's number and eye are set before shadows and lights, since fading and shadow quality
  // go by the distance to this camera.
  ++frameNumber;
  camera->getEyePosition(frameEye);
  fillGBuffer(camera);
  const int softShadows = drawShadows(activeLights, *camera);
  drawLights(*camera);
  // With the soft-only flag set, a frame without soft shadows skips this step; with the flag
  // cleared, the enable flag alone decides.
  if (lightPostEffectsEnabled && (!lightPostEffectsOnlySoft || softShadows > 0)) {
    softenLight(*camera);
  }
  composeInto(target.get());
  // What forward-drawn objects read of the picture behind them.
  device->StretchRect(target.get(), nullptr, forwardSurface.get(), nullptr, D3DTEXF_NONE);
}

void DeferredRenderer::fillGBuffer(Camera* camera) {
  IDirect3DDevice9* device = d3d->getDevice();
  IDirect3DSurface9* targets[deferred_frame::kGBufferTargets] = {
      colorSurface.get(), normalSurface.get(), depthSurface.get(), miscSurface.get()};
  for (DWORD i = 0; i < deferred_frame::kGBufferTargets; ++i) {
    device->SetRenderTarget(i, targets[i]);
  }
  // Only depth is cleared here. Clear would write one colour into all four targets, while the
  // clear effect can give each image its own value.
  device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  // With depth off the quad is neither tested nor written to the depth buffer, so the scene starts
  // from 1.0. Blending is off because the images hold data to be stored, not mixed.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  const D3DXVECTOR4 clearColor = deferred_frame::vector4(forward.getClearColor());
  effects[kClear]->getD3DXEffect()->SetVector("g_DeferredClearColor", &clearColor);
  drawQuad(effects[kClear].get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  if (gBufferPass) {
    gBufferPass->render(camera);
  }
  // Slots 1 to 3 are emptied because these images are read as textures next. Slot 0 cannot be set
  // to null in Direct3D 9; a later step replaces it.
  for (DWORD i = 1; i < deferred_frame::kGBufferTargets; ++i) {
    device->SetRenderTarget(i, nullptr);
  }
}

void DeferredRenderer::drawLights(const Camera& camera) {
  using namespace deferred_frame;
  IDirect3DDevice9* device = d3d->getDevice();
  device->SetRenderTarget(0, lightSurface.get());
  // Starts from black, because each light is added to what is already there.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // One times source plus one times destination: lights of 0.7 and 0.6 on a pixel give 1.3 in the
  // float format and clamp to 1 with eight bits per channel.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  D3DXMATRIX inverseView;
  D3DXMatrixInverse(&inverseView, nullptr, &camera.getViewMatrix());
  const D3DXMATRIX& projection = camera.getProjectionMatrix();
  // Half the width and height of the view at depth 1. At 90 degrees vertically and 16:9, _11 is
  // 0.5625 and _22 is 1, which gives about 1.78 and 1.
  const D3DXVECTOR4 viewScale(1.0f / projection._11, 1.0f / projection._22, 0.0f, 0.0f);
  for (const Retained<Effect>& effect : effects) {
    if (effect && effect->getD3DXEffect()) {
      effect->getD3DXEffect()->SetMatrix("g_InverseView", &inverseView);
      setVector(effect->getD3DXEffect(), "g_ViewScale", viewScale);
    }
  }
  // One draw covers the ambient colour of all active lights together, so the loop below adds only
  // their direct light.
  if (Effect* emissive = effects[kEmissiveLight].get()) {
    setVector(emissive->getD3DXEffect(), "g_DeferredAmbient", vector4(ambientOf(activeLights)));
    drawQuad(emissive);
  }
  for (DeferredLight* light : activeLights) {
    drawLight(*light, camera);
  }
  // composeInto does not set blending itself; left on, it would add the picture to the old
  // back-buffer image.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

void DeferredRenderer::drawLight(DeferredLight& light, const Camera& camera) {
  using namespace deferred_frame;
  // Children come before the tests below, so a parent that has no effect or is faded out does not
  // hide them.
  for (DeferredLight* child : light.getChildren()) {
    drawLight(*child, camera);
  }
  Effect* effect = effectOfKind(*this, light.kind);
  if (!effect || !effect->getD3DXEffect() || isFadedOut(light)) {
    return;
  }
  ID3DXEffect* fx = effect->getD3DXEffect();
  // Lights of one kind share an effect, so each light sets all its values again; anything left out
  // would keep the previous light's.
  setVector(fx, "g_DeferredLightPos", vector4(light.position, light.radius));
  setVector(fx, "g_DeferredLightDir", vector4(directionOf(light), 0.0f));
  const D3DXCOLOR color = colorOf(light);
  setVector(fx, "g_DeferredLightColor",
            D3DXVECTOR4(color.r, color.g, color.b, light.specularMultiplier[0]));
  // theta is the full angle in degrees: 90 gives a half angle of 45 degrees and a cosine of about
  // 0.707.
  const float halfCone = 0.5f * light.theta * kRadiansPerDegree;
  setVector(fx, "g_DeferredLightShape",
            D3DXVECTOR4(std::cos(halfCone), light.falloffTheta, light.falloffRadius, 0.0f));
  // Each split is added by blending, so setShadowInputs has to limit each draw to its own range of
  // depths; a depth in two ranges would be lit twice.
  if (light.kind == DeferredLight::Kind::Directional && hasShadow(light)) {
    // Once per split, each lighting the depths its map serves.
    for (const DeferredShadowMap& map : light.getShadow().getMaps()) {
      if (map.drawn) {
        setShadowInputs(fx, light, &map);
        drawQuad(effect);
      }
    }
    return;
  }
  const std::vector<DeferredShadowMap>& maps = light.getShadow().getMaps();
  // Point and spot lights use their first map. A directional light without a shadow comes here too
  // and is drawn once.
  setShadowInputs(fx, light, maps.empty() ? nullptr : &maps.front());
  D3DXMATRIX volume;
  // A directional light has no bounds to enclose, so it goes straight to the quad. The matrix is
  // used only when volumeTransform answers true.
  if (light.kind != DeferredLight::Kind::Directional &&
      volumeTransform(light, camera, effect, volume)) {
    fx->SetMatrix("g_DeferredVolume", &volume);
    drawVolume(effect);
  } else {
    drawQuad(effect);
  }
}

void DeferredRenderer::softenLight(Camera& camera) {
  PostEffectRenderer* images = &lightPostEffectRenderer;
  // Leaving here keeps the light image as drawn, and composing goes on with it.
  if (images->getOwnedEffects().empty() || !images->hasBuffers()) {
    return;
  }
  const ScopedPerfEvent event(0xFF00FF00, L"DeferredRenderer::softenLight");
  IDirect3DDevice9* device = d3d->getDevice();
  // Both images start as copies of the light image. The effects run one after another, and the
  // first image is taken back as the result after the last.
  device->StretchRect(lightSurface.get(), nullptr, images->m_srctarget_sur.get(), nullptr,
                      D3DTEXF_NONE);
  device->StretchRect(lightSurface.get(), nullptr, images->m_original_sur.get(), nullptr,
                      D3DTEXF_NONE);
  for (PostEffect* effect : images->getOwnedEffects()) {
    effect->render(&camera);
  }
  device->StretchRect(images->m_srctarget_sur.get(), nullptr, lightSurface.get(), nullptr,
                      D3DTEXF_NONE);
}

void DeferredRenderer::composeInto(IDirect3DSurface9* target) {
  IDirect3DDevice9* device = d3d->getDevice();
  // Composed in the back-buffer image (in float with the "DEFERRED" HDR
  // bit), then handed on to the target.
  device->SetRenderTarget(0, backbufferSurface.get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  drawQuad(effects[kCompose].get());
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  // Puts back the target that render found, so drawing after the frame continues there.
  device->SetRenderTarget(0, target);
  device->StretchRect(backbufferSurface.get(), nullptr, target, nullptr, D3DTEXF_NONE);
}

void DeferredRenderer::drawQuad(Effect* effect) {
  IDirect3DDevice9* device = d3d->getDevice();
  // Four strip vertices make two triangles. Stream and vertex format are set inside each pass,
  // after the effect has applied its own state.
  drawPasses(effect, 0, [this, device] {
    device->SetStreamSource(0, quadBuffer.get(), 0, sizeof(PostEffectVertex));
    device->SetFVF(kPostEffectFVF);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  });
}

void DeferredRenderer::drawVolume(Effect* effect) {
  IDirect3DDevice9* device = d3d->getDevice();
  // The starting value is the Direct3D default. It stays in place when GetRenderState fails, as it
  // may on a pure device, and is then what gets restored.
  DWORD cull = D3DCULL_CCW;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  // The front faces only: each pixel of the volume is lit once.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  drawPasses(effect, 1, [this] {
    // Needs the sphere mesh; drawLight comes here only after volumeTransform has accepted the
    // volume.
    for (const DWORD attribute : sphereMesh->m_subsetAttributes) {
      sphereMesh->m_pickMesh->DrawSubset(attribute);
    }
  });
  device->SetRenderState(D3DRS_CULLMODE, cull);
}

void DeferredRenderer::drawPasses(Effect* effect, int technique,
                                  const std::function<void()>& draw) {
  ID3DXEffect* fx = effect->getD3DXEffect();
  if (!fx) {
    return;
  }
  const std::pair<const char*, IDirect3DTexture9*> images[] = {
      {"g_Textur_Deferred_Color", colorTexture.get()},
      {"g_Textur_Deferred_Normal", normalTexture.get()},
      {"g_Textur_Deferred_Depth", depthTexture.get()},
      {"g_Textur_Deferred_Misc", miscTexture.get()},
      {"g_Textur_Deferred_Light", lightTexture.get()}};
  // Set before BeginPass, since parameters changed inside a pass reach the device only through
  // CommitChanges.
  for (const auto& [name, texture] : images) {
    fx->SetTexture(name, texture);
  }
  fx->SetTechnique(effect->getTechniqueHandle(technique));
  UINT passes = 0;
  // With flags 0 the effect saves the device state it changes and End restores it. If Begin fails
  // nothing is drawn, but the textures are still taken off below.
  if (SUCCEEDED(fx->Begin(&passes, 0))) {
    for (UINT pass = 0; pass < passes; ++pass) {
      fx->BeginPass(pass);
      draw();
      fx->EndPass();
    }
    fx->End();
  }
  // The images must not stay bound where the next step draws into them.
  for (const auto& image : images) {
    fx->SetTexture(image.first, nullptr);
  }
  // The shadow map is cleared after each draw as well, so setShadowInputs must run again before
  // the next one, as drawLight does for each split.
  fx->SetTexture("g_Textur_Deferred_Shadow", nullptr);
}

}  // namespace Zelvo
