#pragma once
// A scene object the editor's tests can pick: the cube from -1 to 1 in its
// own space, placed by its world matrix. Rays are tested in that space, as
// the mesh kinds do, so a world matrix without an inverse (a scale of 0)
// is never hit; a cube behind the ray's origin is not hit either.

#include <algorithm>
#include <cmath>
#include <limits>

#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {

class PickableObjekt : public BoxObjekt {
 public:
  using BoxObjekt::BoxObjekt;
  Zelvo::SceneObjekt* clone() const override { return new PickableObjekt(*this); }

  void computeBoundingBox() override {
    const D3DXVECTOR3 half(std::fabs(getScale().x), std::fabs(getScale().y),
                           std::fabs(getScale().z));
    setBoundingBox(Zelvo::AABB(getWorldPosition() - half, getWorldPosition() + half));
  }

  bool getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                           float /*nearest*/, float* distance) override {
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &getWorldMatrix())) {
      return false;
    }
    D3DXVECTOR3 o;
    D3DXVECTOR3 d;
    D3DXVec3TransformCoord(&o, origin, &inverse);
    D3DXVec3TransformNormal(&d, direction, &inverse);
    float near = -std::numeric_limits<float>::max();
    float far = std::numeric_limits<float>::max();
    const float from[3] = {o.x, o.y, o.z};
    const float along[3] = {d.x, d.y, d.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (along[axis] == 0.0f) {
        if (std::fabs(from[axis]) > 1.0f) {
          return false;
        }
        continue;
      }
      const float a = (-1.0f - from[axis]) / along[axis];
      const float b = (1.0f - from[axis]) / along[axis];
      near = std::max(near, std::min(a, b));
      far = std::min(far, std::max(a, b));
    }
    if (near > far || near < 0.0f) {
      return false;
    }
    *distance = near;
    return true;
  }
};

inline Zelvo::Retained<PickableObjekt> pickable(const std::wstring& name, const D3DXVECTOR3& at,
                                                const D3DXVECTOR3& scale = {1.0f, 1.0f, 1.0f}) {
  auto object = Zelvo::Retained<PickableObjekt>::adopt(
      new PickableObjekt(parseNode(L"<OBJEKT NAME=\"" + name + L"\"/>"), loneContext()));
  object->setPosition(at, true);
  object->setScale(scale);
  return object;
}

}  // namespace objekt_test
