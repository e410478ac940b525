#pragma once
// A named local transform hanging on a scene object: cameras hang on it,
// and scene objects build their light attach points on it. The owning
// object hands it its world matrix whenever that changes; the attach point
// works out its own world matrix, position and inverse only when asked.
//
// Until the first parent matrix arrives, the world matrix stays the
// identity whatever the local transform: an attach point of an object that
// was never placed sits at the origin.

#include <string>

#include <core/NamedObject.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class XMLNode;

class AttachPoint : public NamedObject {
 public:
  explicit AttachPoint(const std::wstring& name);
  // Name from "NAME"; children "POSITION" (X, Y, Z), "SCALE" (X, Y, Z),
  // "ROTATION" (YAW, PITCH, ROLL in degrees) and "ROTATION_QUAT" (X, Y, Z,
  // W), which wins over "ROTATION". Missing values keep their defaults.
  explicit AttachPoint(const XMLNode& node);

  // The owner's world matrix; the next updateWorldMatrix recomputes.
  void setParentMatrix(const D3DXMATRIX& parent);
  // Brings the world matrix, its inverse and the world position up to date.
  void updateWorldMatrix();

  const D3DXMATRIX& getWorldMatrix() const { return world; }
  const D3DXMATRIX& getWorldInverseMatrix() const { return worldInverse; }
  const D3DXVECTOR3& getWorldPosition() const { return worldPosition; }
  const D3DXVECTOR3& getPosition() const { return position; }
  const D3DXVECTOR3& getScale() const { return scale; }
  const D3DXQUATERNION& getRotation() const { return rotation; }

  // "NAME", then "POSITION", "SCALE" and "ROTATION_QUAT" (the rotation is
  // always written as a quaternion).
  void save(XMLNode* node) override;

 private:
  void readTransform(const XMLNode& node);
  void computeLocal();

  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
  D3DXQUATERNION rotation{0.0f, 0.0f, 0.0f, 1.0f};
  D3DXMATRIX local;
  D3DXMATRIX world;
  D3DXMATRIX worldInverse;
  D3DXVECTOR3 worldPosition{0.0f, 0.0f, 0.0f};
  D3DXMATRIX parent;
  bool worldCurrent = true;
};

}  // namespace Zelvo
