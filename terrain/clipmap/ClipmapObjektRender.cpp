// Drawing the clipmap object: the object-wide effect parameters, then the
// renderer's levels.

#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <terrain/clipmap/ClipmapObjekt.h>

namespace Zelvo {

namespace {

IDirect3DBaseTexture9* clipmapTexture(Texture2D* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace

void ClipmapObjekt::render(Camera* camera) {
  ID3DXEffect* effect = getEffect() ? getEffect()->getD3DXEffect() : nullptr;
  if (!effect || !renderer_ || !camera) {
    return;
  }
  setObjectParameters(*effect, *camera);
  setLayerTextures(*effect);
  renderer_->render();
}

// The vertex stage places the ground in grid units, S (the texture size) to
// the map square's side, which the object's world matrix maps: the effect's
// world matrices shrink x and z by S first.
void ClipmapObjekt::setObjectParameters(ID3DXEffect& effect, const Camera& camera) const {
  const float gridUnit = 1.0f / static_cast<float>(textureSize);
  D3DXMATRIX gridToMap;
  D3DXMatrixScaling(&gridToMap, gridUnit, 1.0f, gridUnit);
  D3DXMATRIX world;
  D3DXMatrixMultiply(&world, &gridToMap, &getWorldMatrix());
  D3DXMATRIX worldView;
  D3DXMatrixMultiply(&worldView, &world, &camera.getViewMatrix());
  D3DXMATRIX worldViewInverse;
  if (!D3DXMatrixInverse(&worldViewInverse, nullptr, &worldView)) {
    D3DXMatrixIdentity(&worldViewInverse);
  }
  D3DXMATRIX worldInverse;
  if (!D3DXMatrixInverse(&worldInverse, nullptr, &world)) {
    D3DXMatrixIdentity(&worldInverse);
  }
  D3DXMATRIX worldViewProjection;
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.getProjectionMatrix());
  effect.SetMatrix("g_World", &world);
  effect.SetMatrix("g_WorldView", &worldView);
  effect.SetMatrix("g_WorldViewInv", &worldViewInverse);
  effect.SetMatrix("g_ViewInv", &camera.getViewInverseMatrix());
  effect.SetMatrixTranspose("g_WorldTransposeInv", &worldInverse);
  effect.SetMatrix("g_WorldViewProjection", &worldViewProjection);
  effect.SetFloat("g_Shadow", shadowFactor);
  effect.SetVector("g_texscale03", reinterpret_cast<const D3DXVECTOR4*>(texScaleNear.data()));
  effect.SetVector("g_texscale03_far", reinterpret_cast<const D3DXVECTOR4*>(texScaleFar.data()));
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  setObjektFading(effect, *this);
  effect.SetValue("g_nearfarblend", nearFarBlend, sizeof(nearFarBlend));
}

// The layers, colour and blend maps in the passes that colour the ground;
// the bump maps also in the normal pass, when the object bumps at all.
void ClipmapObjekt::setLayerTextures(ID3DXEffect& effect) const {
  const bool colours = getPassType() == 0 || getPassType() == 4 || getPassType() == 9;
  if (colours) {
    for (std::size_t layer = 0; layer < 4; ++layer) {
      const std::string name = "g_Textur" + std::to_string(layer);
      effect.SetTexture(name.c_str(), clipmapTexture(layerTextures[layer]));
    }
    effect.SetTexture("g_TexturLM", clipmapTexture(colorMap));
    effect.SetTexture("g_TexturBlend03", clipmapTexture(blendTexture_.get()));
  }
  if ((colours || getPassType() == 8) && bumpFactor != 0.0f) {
    effect.SetFloat("g_Bump", bumpFactor);
    for (std::size_t layer = 0; layer < 4; ++layer) {
      const std::string name = "g_BumpTextur" + std::to_string(layer);
      effect.SetTexture(name.c_str(), clipmapTexture(bumpTextures[layer]));
    }
  }
}

}  // namespace Zelvo
