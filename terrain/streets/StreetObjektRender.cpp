// Drawing a street: its matrices and fading handed to its effect by name,
// then one triangle strip per profile strip with the material of the
// strip's first profile point.

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureCube.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <terrain/streets/StreetObjekt.h>

namespace Zelvo {

namespace street_render {
namespace {

// Takes the common base class so that 2D and cube textures go through one call; a null texture
// stays null and reaches SetTexture as "no texture" instead of being dereferenced.
IDirect3DBaseTexture9* baseTexture(BaseTexture* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace
}  // namespace street_render

// The test for zero strips comes before the subtraction, since 0 - 1 in unsigned arithmetic would
// give 4294967295 strips. With S() at 4 and m_drawLastSegment off, three strips are drawn.
std::uint32_t StreetObjekt::drawnStrips() const {
  const auto strips = static_cast<std::uint32_t>(S());
  return m_drawLastSegment || strips == 0 ? strips : strips - 1;
}

void StreetObjekt::render(Camera* camera) {
  IDirect3DDevice9* dev = device();
  if (!getEffect() || !getEffect()->getD3DXEffect() || !camera || !dev || !hasBuffers()) {
    return;
  }
  ID3DXEffect& effect = *getEffect()->getD3DXEffect();
  setObjectParameters(effect, *camera);
  // The declaration is set on the device only when the last recorded one differs. Code that sets
  // another declaration on the same device has to update BaseObjekt::lastDeclaration too, or this
  // test would skip a call that is needed.
  if (BaseObjekt::lastDeclaration != m_declaration.get()) {
    dev->SetVertexDeclaration(m_declaration.get());
    BaseObjekt::lastDeclaration = m_declaration.get();
  }
  dev->SetStreamSource(0, m_vertexbuffer.get(), 0, sizeof(StreetVertex));
  dev->SetIndices(m_indexbuffer.get());
  const auto rows = static_cast<UINT>(R());
  for (std::uint32_t k = 0; k < drawnStrips(); ++k) {
    setSegmentParameters(effect, m_segmente[k]);
    // Parameters changed while an effect pass is active reach the device only through
    // CommitChanges; without it the strip would be drawn with the values of the one before. No
    // pass is begun here, so the caller has to have one open.
    effect.CommitChanges();
    // Each strip owns 2 * rows indices, so strip k starts at k * 2 * rows, and a triangle strip of
    // n indices holds n - 2 triangles. With 10 rows, strip 3 starts at index 60 and draws 18
    // triangles.
    dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, m_anzVertices, k * 2 * rows, 2 * rows - 2);
  }
}

void StreetObjekt::setObjectParameters(ID3DXEffect& effect, const Camera& camera) const {
  D3DXMATRIX world;
  // The null centres make scaling and rotation work about the object's own origin; the translation
  // is applied after them.
  D3DXMatrixTransformation(&world, nullptr, nullptr, &getScale(), nullptr, &getRotation(),
                           &getWorldPosition());
  setObjektWorldMatrices(effect, world, camera);
  effect.SetMatrix("g_ViewInv", &camera.getViewInverseMatrix());
  effect.SetMatrix("g_View", &camera.getViewMatrix());
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  const D3DXVECTOR4 fading(getFarDist()[0], getFarDist()[1], getFarDist()[2], getFarDist()[3]);
  effect.SetVector("g_fardist", &fading);
  effect.SetValue("g_CameraPosWorld", &getEyePosition(), sizeof(D3DXVECTOR3));
}

void StreetObjekt::setSegmentParameters(ID3DXEffect& effect, const StreetSegment& segment) const {
  using street_render::baseTexture;
  // The object's alpha scales only the fourth component: a segment alpha of 0.5 on an object at
  // 0.5 is drawn with 0.25.
  const D3DXVECTOR4 colour(segment.color[0], segment.color[1], segment.color[2],
                           segment.color[3] * getAlpha());
  effect.SetVector("g_materialcolor", &colour);
  effect.SetTexture("g_Textur", baseTexture(segment.texture));
  effect.SetBool("g_useDiffTextur", segment.texture != nullptr);
  effect.SetFloat("g_SpecExpon", segment.specularPower);
  effect.SetFloat("g_Ks", segment.specularAmount);
  effect.SetFloat("g_Shadow", segment.shadow);
  if (segment.bumpTexture) {
    effect.SetTexture("g_BumpTextur", baseTexture(segment.bumpTexture));
    effect.SetFloat("g_Bump", segment.bumpAmount);
    effect.SetValue("g_Parallax", segment.parallaxAmount, sizeof(segment.parallaxAmount));
    effect.SetInt("g_nMinSamples", segment.parallaxSamples[0]);
    effect.SetInt("g_nMaxSamples", segment.parallaxSamples[1]);
    effect.SetInt("g_nLODThreshold", segment.parallaxLod);
  } else {
    // The effect keeps its parameters from strip to strip, so the bump and parallax amounts are
    // set to zero here; otherwise a strip without a bump texture would take over those of an
    // earlier strip.
    const float noParallax[2] = {0.0f, 0.0f};
    effect.SetFloat("g_Bump", 0.0f);
    effect.SetValue("g_Parallax", noParallax, sizeof(noParallax));
  }
  if (segment.skyTexture) {
    effect.SetTexture("g_CubeMap", baseTexture(segment.skyTexture));
  }
  if (segment.reflectionTexture) {
    effect.SetTexture("g_RefTextur", baseTexture(segment.reflectionTexture));
    effect.SetFloat("g_Kr", segment.reflectionAmount);
    effect.SetBool("g_useRefTextur", TRUE);
  } else {
    effect.SetFloat("g_Kr", 0.0f);
    effect.SetBool("g_useRefTextur", FALSE);
  }
}

}  // namespace Zelvo
