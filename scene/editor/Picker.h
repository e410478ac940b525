#pragma once
// Picking with a camera: the ray from the camera through a cursor position,
// and the nearest of a list of objects that the ray hits. Every pick writes
// a dashed line and one "Hit: " line per hit object to the program-wide log.
//
//   const PickRay ray = Picker::computePickingRay(cursor, camera, width, height);
//   PickHit hit = Picker::pick(ray, visibleObjects);
//   if (hit.object) { ... hit.point(ray) ... }

#include <limits>
#include <vector>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class BaseObjekt;
class Camera;
class SceneObjekt;

struct PickRay {
  D3DXVECTOR3 origin{0.0f, 0.0f, 0.0f};
  // Of length 1.
  D3DXVECTOR3 direction{0.0f, 0.0f, 1.0f};
};

struct PickHit {
  SceneObjekt* object = nullptr;
  float distance = std::numeric_limits<float>::max();
  // The hit point, or the ray's origin when nothing was hit.
  D3DXVECTOR3 point(const PickRay& ray) const;
};

class Picker {
 public:
  // `position` is the cursor in pixels on a screen of width x height.
  static PickRay computePickingRay(const float position[2], const Camera& camera,
                                   unsigned int width, unsigned int height);
  // The nearest hit in list order: of equal distances the earlier stays.
  // Objects that are not scene objects are never hit.
  static PickHit pick(const PickRay& ray, const std::vector<BaseObjekt*>& candidates);
};

}  // namespace Zelvo
