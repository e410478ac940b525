#pragma once
// Everything a copy of a scene object takes over from its source, in one
// value: the transform and the world matrix made of it, the world box and
// sphere, the render settings, the light switches, the ambient sounds and
// the placement mark. A copy takes it whole, so a setting added here is
// copied without further code. What a copy starts afresh (the camera
// state, the pass type, the instance relation) and what it copies deeply
// (attach points, lights, sounds) stays with the object itself.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <core/AABB.h>
#include <core/BoundingSphere.h>
#include <platform/d3dx9/D3DXMatrix.h>
#include <platform/d3dx9/D3DXQuaternion.h>
#include <platform/d3dx9/D3DXVector.h>
#include <scene/objects/RenderPassFilter.h>

namespace Zelvo {

class Effect;
class EffectBundle;
class TextureCube;

struct SceneObjektSettings {
  bool operator==(const SceneObjektSettings&) const = default;

  D3DXVECTOR3 m_worldPosition{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_cameraOffset{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
  D3DXQUATERNION m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
  D3DXVECTOR3 m_scale{1.0f, 1.0f, 1.0f};
  D3DXMATRIX m_worldMatrix;
  D3DXMATRIX m_billboardMatrix;
  AABB m_boundingBox;
  BoundingSphere m_boundingSphere;
  bool m_autoSwitchLights = true;
  bool m_lightsOn = false;
  std::uint32_t m_lightType = 0;
  bool m_transparent = false;
  float m_alpha = 1.0f;
  // Fade distances: near start, near end, far start, far end.
  float m_farDist[4] = {0.0f, 0.0f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max()};
  bool m_farDistEnabled = false;
  bool m_placed = false;
  std::wstring m_placedBy;
  Effect* m_effect = nullptr;
  EffectBundle* m_effectBundle = nullptr;
  RenderPassFilter m_renderPasses;
  TextureCube* m_skyTexture = nullptr;
  bool m_useStandardEnv = false;
  std::int32_t m_billboard = 0;
  std::int32_t m_moveWithCamera = 0;
  std::uint32_t m_priority = 0;
  float m_maskColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool m_insertInSceneGraph = true;
  std::vector<std::wstring> m_ambientSoundNames;
  std::uint32_t m_ambientSoundsMin = 0;
  std::uint32_t m_ambientSoundsMax = 0;
};

}  // namespace Zelvo
