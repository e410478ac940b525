/*
 * Builds a local matrix once, from defaults or an XML node, and combines it on demand with the
 * parent matrix the owner hands in. setParentMatrix only stores that matrix and marks the world
 * values stale; updateWorldMatrix then recomputes matrix, position and inverse together. The
 * getters return cached values, so after a new parent matrix a caller has to run updateWorldMatrix
 * before reading them. Saving writes the local part, not the parent or world matrix.
 */
#include "render3d/view/AttachPoint.h"

#include <initializer_list>
#include <utility>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

XMLNode* attachPointChild(XMLNode& parent, const std::wstring& name,
                          std::initializer_list<std::pair<const wchar_t*, float>> values) {
  auto* child = new XMLNode(name);
  for (const auto& [key, value] : values) {
    child->addAttribute(new XMLAttribute(key, value));
  }
  parent.addChild(child);
  return child;
}

}  // namespace

AttachPoint::AttachPoint(const std::wstring& name) : NamedObject(name) {
  D3DXMatrixIdentity(&world);
  D3DXMatrixIdentity(&worldInverse);
  D3DXMatrixIdentity(&parent);
  computeLocal();
}

AttachPoint::AttachPoint(const XMLNode& node) : NamedObject(&node) {
  D3DXMatrixIdentity(&world);
  D3DXMatrixIdentity(&worldInverse);
  D3DXMatrixIdentity(&parent);
  readTransform(node);
  computeLocal();
}

void AttachPoint::readTransform(const XMLNode& node) {
  readChildAxes(node, L"POSITION", axesOf(position), IfMissing::Keep);
  readChildAxes(node, L"SCALE", axesOf(scale), IfMissing::Keep);
  if (const XMLNode* angles = node.getChild(L"ROTATION")) {
    // An angle missing from the node counts as 0, not as the current rotation.
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    readAttribute(*angles, L"YAW", yaw);
    readAttribute(*angles, L"PITCH", pitch);
    readAttribute(*angles, L"ROLL", roll);
    D3DXQuaternionRotationYawPitchRoll(&rotation, yaw * kRadiansPerDegree,
                                       pitch * kRadiansPerDegree, roll * kRadiansPerDegree);
  }
  if (const XMLNode* quaternion = node.getChild(L"ROTATION_QUAT")) {
    // Starts at the identity, so a node with only X = 1 gives (1, 0, 0, 1), normalized to about
    // (0.707, 0, 0, 0.707), a quarter turn about x.
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, 1.0f);
    readAxes(*quaternion, axesOf(q), IfMissing::Keep);
    if (D3DXQuaternionLength(&q) > 0.0f) {
      D3DXQuaternionNormalize(&rotation, &q);
    } else {
      logLine(globalLog(), LogLevel::Notable, LogType::Warning,
              {L"AttachPoint ", getName(),
               L": ROTATION_QUAT of length 0 is no rotation; the old one stays"});
    }
  }
}

// With null centres the order is scale, rotation, translation. It has to run after readTransform,
// since nothing rebuilds the local matrix later.
void AttachPoint::computeLocal() {
  D3DXMatrixTransformation(&local, nullptr, nullptr, &scale, nullptr, &rotation, &position);
}

void AttachPoint::setParentMatrix(const D3DXMATRIX& matrix) {
  parent = matrix;
  worldCurrent = false;
}

void AttachPoint::updateWorldMatrix() {
  if (worldCurrent) {
    return;
  }
  worldCurrent = true;
  // Row vectors: the local transform applies first, then the parent's. A local x of 2 under a
  // parent moved by 10 ends at 12.
  D3DXMatrixMultiply(&world, &local, &parent);
  worldPosition = D3DXVECTOR3(world._41, world._42, world._43);
  // A scale of 0 leaves no inverse; the camera then looks from the world
  // position without the flattened rotation.
  if (!D3DXMatrixInverse(&worldInverse, nullptr, &world)) {
    D3DXMatrixTranslation(&worldInverse, -worldPosition.x, -worldPosition.y, -worldPosition.z);
  }
}

void AttachPoint::save(XMLNode* node) {
  if (!node) {
    return;
  }
  NamedObject::save(node);
  attachPointChild(*node, L"POSITION",
                   {{L"X", position.x}, {L"Y", position.y}, {L"Z", position.z}});
  attachPointChild(*node, L"SCALE", {{L"X", scale.x}, {L"Y", scale.y}, {L"Z", scale.z}});
  attachPointChild(
      *node, L"ROTATION_QUAT",
      {{L"X", rotation.x}, {L"Y", rotation.y}, {L"Z", rotation.z}, {L"W", rotation.w}});
}

}  // namespace Zelvo
