/*
 * Places a camera by an eye point and a direction and gives it a box-shaped view volume. The
 * setters of eye, direction and distance remake the view at once, while a new distance or zoom
 * reaches the projection only when updateProjection next runs. Loading checks the values it reads
 * and ends in updateView, so the view matches what was kept.
 */
#include "render3d/view/DirectionalCamera.h"

#include <cmath>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// A zero distance would put the look-at point on the eye, and a zero zoom would collapse the box;
// NaN and infinity fail the finite test.
bool directionalLengthUsable(double value) {
  return std::isfinite(value) && value > 0.0;
}

}  // namespace

DirectionalCamera::DirectionalCamera(const std::wstring& name, const RenderContext& context)
    : Camera(name, context) {
  fov = FovSetting{90.0, 1.0, false};
  updateView();
}

Camera* DirectionalCamera::clone() const {
  auto* copy = new DirectionalCamera(*this);
  copy->connectSignals();
  return copy;
}

void DirectionalCamera::updateProjection() {
  // The width comes from zFar but the depth from dist: with zoom 0.1 and a zFar of 1000 the box is
  // 200 wide, while dist 50 puts the far plane at 100, or at 50 after setDist(50).
  const auto side = static_cast<float>(2.0 * zoom * zFar);
  const double farPlane = farIsTwiceDist ? 2.0 * dist : dist;
  D3DXMatrixOrthoLH(&projection, side, side, static_cast<float>(zNear),
                    static_cast<float>(farPlane));
  projectionDirty = true;
  updateMatrices();
}

void DirectionalCamera::updateView() {
  const auto d = static_cast<float>(dist);
  // The direction points back at the camera, so the look-at point lies against it, at (0, 0, -50)
  // with the initial values.
  const D3DXVECTOR3 at = eye - d * direction;
  D3DXMatrixLookAtLH(&baseView, &eye, &at, &up);
  viewDirty = true;
  updateMatrices();
}

void DirectionalCamera::setEyePosition(const D3DXVECTOR3& position) {
  eye = position;
  updateView();
}

void DirectionalCamera::setDist(const double& distance) {
  dist = distance;
  farIsTwiceDist = false;
  updateView();
}

void DirectionalCamera::setDirection(const D3DXVECTOR3& towardCamera) {
  direction = towardCamera;
  updateView();
}

void DirectionalCamera::save(XMLNode* node) {
  if (!node) {
    return;
  }
  Camera::save(node);
  node->addAttribute(new XMLAttribute(L"TYPE", L"DIRECT"));
  node->addAttribute(new XMLAttribute(L"DIST", dist));
  node->addAttribute(new XMLAttribute(L"ZOOM", zoom));
  D3DXVECTOR3 eyeInEffect;
  getEyePosition(eyeInEffect);
  saveVector(*node, L"POSITION_EYE", eyeInEffect);
  saveVector(*node, L"LOOKDIR", direction);
  saveVector(*node, L"UP", up);
}

// A distance read from the file is the far plane itself, as after setDist.
void DirectionalCamera::loadSettings(const XMLNode& node) {
  double newDist = dist;
  if (readAttribute(node, L"DIST", newDist)) {
    if (directionalLengthUsable(newDist)) {
      dist = newDist;
      farIsTwiceDist = false;
    } else {
      warnSetting(L"DIST " + XMLProperty(newDist).getValue() + L" is no distance");
    }
  }
  double newZoom = zoom;
  if (readAttribute(node, L"ZOOM", newZoom)) {
    if (directionalLengthUsable(newZoom)) {
      zoom = newZoom;
    } else {
      warnSetting(L"ZOOM " + XMLProperty(newZoom).getValue() + L" is no zoom");
    }
  }
  Camera::loadSettings(node);
  D3DXVECTOR3 newDirection = direction;
  D3DXVECTOR3 newUp = up;
  loadVector(node, L"POSITION_EYE", eye);
  loadVector(node, L"LOOKDIR", newDirection);
  loadVector(node, L"UP", newUp);
  D3DXVECTOR3 side;
  // The cross product is zero when the two are parallel or one is zero; both old vectors then stay
  // as a pair.
  D3DXVec3Cross(&side, &newUp, &newDirection);
  if (D3DXVec3LengthSq(&side) > 0.0f) {
    direction = newDirection;
    up = newUp;
  } else {
    warnSetting(L"LOOKDIR and UP make no view");
  }
  updateView();
}

}  // namespace Zelvo
