// Drawing a water object: its matrices, wave values and, in the passes
// that draw its look, its colours handed to its effect by name; then one
// indexed draw per attribute range of the mesh, whatever its subsets'
// materials say.

#include <algorithm>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <scene/objects/WaterObjekt.h>

namespace Zelvo {

namespace {

// The passes that draw the water's look (diffuse, shadow, deferred), and
// those that also bend it by the bump map (those, occlusion and normals).
bool waterMaterialPass(std::int32_t passType) {
  return passType == 0 || passType == 4 || passType == 9;
}

bool waterBumpPass(std::int32_t passType) {
  return waterMaterialPass(passType) || passType == 8 || passType == 6;
}

}  // namespace

ID3DXEffect* WaterObjekt::drawingEffect(const Camera* camera) const {
  if (!getMesh() || !getPassEffect() || !camera || !getContext().device.getDevice()) {
    return nullptr;
  }
  return getPassEffect()->getD3DXEffect();
}

void WaterObjekt::render(Camera* camera) {
  ID3DXEffect* effect = drawingEffect(camera);
  if (!effect) {
    return;
  }
  setWaterParameters(*effect, *camera);
  drawRanges(*effect, *getContext().device.getDevice());
}

void WaterObjekt::setWaterParameters(ID3DXEffect& effect, const Camera& camera) const {
  // The placement alone: a water surface does not turn to the camera.
  D3DXMATRIX world;
  D3DXMatrixTransformation(&world, nullptr, nullptr, &getScale(), nullptr, &getRotation(),
                           &getWorldPosition());
  D3DXMATRIX worldView;
  D3DXMatrixMultiply(&worldView, &world, &camera.getViewMatrix());
  D3DXMATRIX worldViewProjection;
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.getProjectionMatrix());
  effect.SetMatrix("g_World", &world);
  effect.SetMatrix("g_WorldView", &worldView);
  effect.SetMatrix("g_ViewInv", &camera.getViewInverseMatrix());
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  setObjektFading(effect, *this);
  effect.SetMatrix("g_WorldViewProjection", &worldViewProjection);
  if (waterBumpPass(getPassType())) {
    if (Texture2D* bump = getBumpTexture()) {
      effect.SetTexture("g_BumpTextur", bump->getD3DBaseTexture());
      effect.SetFloat("g_Bump", getBumpAmount());
    } else {
      effect.SetFloat("g_Bump", 0.0f);
    }
  }
  effect.SetValue("g_tiling_wave", water_.waveTiling, sizeof(water_.waveTiling));
  effect.SetValue("g_height_wave", water_.waveHeight, sizeof(water_.waveHeight));
  if (waterMaterialPass(getPassType())) {
    effect.SetValue("g_geschwindigkeit", water_.waterSpeed, sizeof(water_.waterSpeed));
    effect.SetValue("g_tiling", water_.waterTiling, sizeof(water_.waterTiling));
    effect.SetFloat("g_SpecExpon", getSpecularPower());
    effect.SetFloat("g_Ks", getSpecularAmount());
    effect.SetFloat("g_FresnelFaktor", water_.fresnelFactor);
    effect.SetFloat("g_Emissive", 0.0f);
    const D3DXVECTOR4 water(water_.waterColor);
    const D3DXVECTOR4 fog(water_.fogColor);
    effect.SetVector("g_WaterColor", &water);
    effect.SetVector("g_WaterFogColor", &fog);
  }
  effect.SetFloat("g_time", static_cast<float>(m_time));
}

void WaterObjekt::drawRanges(ID3DXEffect& effect, IDirect3DDevice9& device) const {
  const Mesh& mesh = *getMesh();
  device.SetStreamSource(0, mesh.m_vertexBuffer.get(), 0, mesh.m_vertexStride);
  device.SetIndices(mesh.m_indexBuffer.get());
  const std::size_t ranges =
      std::min<std::size_t>(mesh.m_numSubsets, mesh.m_attributeRanges.size());
  for (std::size_t i = 0; i < ranges; ++i) {
    const D3DXATTRIBUTERANGE& range = mesh.m_attributeRanges[i];
    useMeshDeclaration(device);
    effect.CommitChanges();
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                3 * range.FaceStart, range.FaceCount);
  }
}

}  // namespace Zelvo
