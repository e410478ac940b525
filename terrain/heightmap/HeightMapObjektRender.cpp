// Drawing the grid terrain: this frame's indices from the LOD tree, the
// morphed vertices, the terrain effect's parameters and one indexed draw;
// the default-pool buffers go with a lost device and come back on reset.

#include <cstring>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/heightmap/TerrainQuadNode.h>

namespace Zelvo {

namespace {

IDirect3DBaseTexture9* terrainTexture(BaseTexture* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace

// Returns without drawing when the effect, device, camera, LOD tree or either buffer is missing.
// After a lost device, the null buffers make it stop here until onResetDevice has built new ones.
void HeightMapObjekt::render(Camera* camera) {
  ID3DXEffect* effect = getEffect() ? getEffect()->getD3DXEffect() : nullptr;
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (!effect || !device || !camera || !lodRoot_ || !vertexBuffer_ || !indexBuffer_) {
    return;
  }
  void* data = nullptr;
  // The discard flag hands back fresh memory, so the GPU can go on reading the previous indices
  // while these are written. If the lock fails, indexCount_ keeps its old value and the draw below
  // repeats the last indices.
  if (SUCCEEDED(indexBuffer_->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    indexCount_ = emitTriangles(static_cast<std::uint32_t*>(data));
    indexBuffer_->Unlock();
  }
  // Morphing changes the heights in vertices_ on the CPU, so the whole array is copied again for
  // each draw. Without morphing the buffer already holds what is needed.
  if (morphing_) {
    const auto bytes = static_cast<UINT>(vertices_.size() * sizeof(TerrainVertex));
    if (SUCCEEDED(vertexBuffer_->Lock(0, bytes, &data, 0))) {
      std::memcpy(data, vertices_.data(), bytes);
      vertexBuffer_->Unlock();
    }
  }
  setEffectParameters(*camera);
  device->SetFVF(TerrainVertex::kFormat);
  device->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(TerrainVertex));
  device->SetIndices(indexBuffer_.get());
  // Fewer than three indices make no triangle. The draw call wants a count of triangles, so 24
  // indices are passed as 8.
  if (indexCount_ >= 3) {
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertexCount_), 0,
                                 indexCount_ / 3);
  }
}

// Dereferences the effect without a check, so callers must have made sure of it as render does.
void HeightMapObjekt::setEffectParameters(Camera& camera) {
  ID3DXEffect& effect = *getEffect()->getD3DXEffect();
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  // The grid's vertices are already in world space, since the world matrix is the identity, so the
  // view matrix alone serves as world-view.
  const D3DXMATRIX& worldView = camera.getViewMatrix();
  D3DXMATRIX worldViewInverse;
  // The inverse comes back null for a singular matrix; the identity then stands in, so the effect
  // does not receive undefined values.
  if (!D3DXMatrixInverse(&worldViewInverse, nullptr, &worldView)) {
    D3DXMatrixIdentity(&worldViewInverse);
  }
  D3DXMATRIX worldViewProjection;
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.getProjectionMatrix());
  effect.SetMatrix("g_World", &world);
  effect.SetMatrix("g_WorldView", &worldView);
  effect.SetMatrix("g_WorldViewInv", &worldViewInverse);
  effect.SetMatrixTranspose("g_WorldTransposeInv", &world);
  effect.SetMatrix("g_WorldViewProjection", &worldViewProjection);
  effect.SetFloat("g_Shadow", shadowFactor_);
  effect.SetFloat("g_Bump", bumpFactor_);
  const D3DXVECTOR4 nearScales(texScaleNear_);
  const D3DXVECTOR4 farScales(texScaleFar_);
  effect.SetVector("g_texscale03", &nearScales);
  effect.SetVector("g_texscale03_far", &farScales);
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  setObjektFading(effect, *this);
  effect.SetValue("g_nearfarblend", nearFarBlend_, sizeof(nearFarBlend_));
  static const char* const kLayerNames[4] = {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3"};
  for (unsigned layer = 0; layer < 4; ++layer) {
    effect.SetTexture(kLayerNames[layer], terrainTexture(layerTextures_[layer]));
  }
  effect.SetTexture("g_TexturLM", terrainTexture(colorMap_));
  // A locked texture cannot be sampled: an open bracket ends here.
  closeModification();
  effect.SetTexture("g_TexturBlend03", terrainTexture(blendTexture_.get()));
  // With a bump factor of zero the bump textures are not set, and the effect keeps whichever ones
  // it had before.
  if (bumpFactor_ != 0.0f) {
    static const char* const kBumpNames[4] = {"g_BumpTextur0", "g_BumpTextur1", "g_BumpTextur2",
                                              "g_BumpTextur3"};
    for (unsigned layer = 0; layer < 4; ++layer) {
      effect.SetTexture(kBumpNames[layer], terrainTexture(bumpTextures_[layer]));
    }
  }
  // Parameters changed inside an open effect pass reach the device through this call, so it has to
  // come before the draw in render.
  effect.CommitChanges();
}

// Direct3D 9 refuses to reset a device while default-pool resources are alive, so both references
// are dropped here.
void HeightMapObjekt::onLostDevice() {
  indexBuffer_ = nullptr;
  vertexBuffer_ = nullptr;
}

void HeightMapObjekt::onResetDevice() {
  if (vertexCount_ <= 0 || indexCapacity_ == 0) {
    return;
  }
  // If creation fails, both pointers are cleared so that render sees a missing buffer and does not
  // draw with half a pair.
  if (!createBuffers()) {
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    return;
  }
  dirty_.merge(0xC, true);
  endModification();
}

}  // namespace Zelvo
