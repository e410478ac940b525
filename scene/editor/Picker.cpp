/*
 * Unprojects a cursor position through a camera into a world-space ray, then tests that ray
 * against a list of candidates and keeps the closest hit. No state is held between the two steps:
 * the ray is handed on by value, and the hit needs the same ray again to turn its distance into a
 * point. Distances run along a direction of length 1, so they are world lengths.
 */
#include "scene/editor/Picker.h"

#include <locale>
#include <sstream>

#include <core/GlobalLogger.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <render3d/view/Camera.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

namespace {

void pickerLog(const std::wstring& line) {
  logLine(globalLog(), LogLevel::Important, LogType::Information, {line});
}

std::wstring pickerHitLine(const SceneObjekt& object, float distance) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << L"Hit: " << object.getName() << L" Dist: " << distance;
  return out.str();
}

}  // namespace

D3DXVECTOR3 PickHit::point(const PickRay& ray) const {
  return object ? ray.origin + ray.direction * distance : ray.origin;
}

PickRay Picker::computePickingRay(const float position[2], const Camera& camera, unsigned int width,
                                  unsigned int height) {
  const D3DXMATRIX& p = camera.getProjectionMatrix();
  const D3DXMATRIX& m = camera.getViewInverseMatrix();
  // Maps the pixel to -1..1 and undoes the projection's scale, which gives the sideways offset at
  // depth 1. With a width of 800, x = 400 gives 0 and x = 600 gives 0.5 / p._11. Neither width nor
  // height may be 0.
  const float sx = ((2.0f * position[0] / static_cast<float>(width)) - 1.0f) / p._11;
  // Negated because pixels count downwards: y = 0 gives +1 / p._22, towards the camera's up axis.
  const float sy = -((2.0f * position[1] / static_cast<float>(height)) - 1.0f) / p._22;
  const D3DXVECTOR3 along = D3DXVECTOR3(m._11, m._12, m._13) * sx +
                            D3DXVECTOR3(m._21, m._22, m._23) * sy +
                            D3DXVECTOR3(m._31, m._32, m._33);
  PickRay ray;
  D3DXVec3Normalize(&ray.direction, &along);
  ray.origin = D3DXVECTOR3(m._41, m._42, m._43);
  return ray;
}

PickHit Picker::pick(const PickRay& ray, const std::vector<BaseObjekt*>& candidates) {
  PickHit best;
  pickerLog(std::wstring(38, L'-'));
  for (BaseObjekt* candidate : candidates) {
    auto* object = dynamic_cast<SceneObjekt*>(candidate);
    float distance = 0.0f;
    // A null candidate drops out here as well, since casting a null pointer yields null.
    if (!object ||
        !object->getIntersectionDist(&ray.origin, &ray.direction, best.distance, &distance)) {
      continue;
    }
    pickerLog(pickerHitLine(*object, distance));
    if (best.distance > distance) {
      best.object = object;
      best.distance = distance;
    }
  }
  return best;
}

}  // namespace Zelvo
