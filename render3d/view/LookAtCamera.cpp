/*
 * Keeps an eye, a look-at point and an up vector and rebuilds the view from them whenever one
 * changes. Each update first takes the look-at point from the attach point, if there is one, and
 * then applies the fly keys. Fitting to a scene camera bypasses this path and writes the view and
 * projection matrices directly.
 */
#include "render3d/view/LookAtCamera.h"

#include <core/XMLNode.h>
#include <input/InputState.h>
#include <render3d/view/AttachPoint.h>
#include <render3d/view/FrustumFitting.h>

namespace Zelvo {

namespace {

// Left Shift turns the camera, left Control slides it.
constexpr unsigned char kLookAtTurnKey = 42;
constexpr unsigned char kLookAtSlideKey = 29;

// Whether eye, look-at point and up vector make a view: two distinct points
// and an up vector off the line between them.
bool lookAtViewUsable(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  // The cross product vanishes when up is parallel to the line of sight: an eye at (0, 5, 0)
  // looking at the origin with up along y is turned down.
  const D3DXVECTOR3 ahead = at - eye;
  D3DXVECTOR3 side;
  D3DXVec3Cross(&side, &up, &ahead);
  return D3DXVec3LengthSq(&ahead) > 0.0f && D3DXVec3LengthSq(&side) > 0.0f;
}

}  // namespace

LookAtCamera::LookAtCamera(const std::wstring& name, const RenderContext& context)
    : Camera(name, context) {
  followAttachPoint = false;
  updateView();
}

Camera* LookAtCamera::clone() const {
  auto* copy = new LookAtCamera(*this);
  copy->connectSignals();
  return copy;
}

void LookAtCamera::update(const double& seconds) {
  Camera::update(seconds);
  if (attachPoint) {
    // The world matrix is renewed before its position is read, or the camera could aim at where
    // the attach point was. Since fly comes afterwards, a turn made with Shift lasts only until
    // the next update sets the look-at point again.
    attachPoint->updateWorldMatrix();
    lookAt = attachPoint->getWorldPosition();
    updateView();
  }
  fly(seconds);
}

void LookAtCamera::fly(const double& seconds) {
  const KeyState& keyboard = context.input.keyboard;
  const CameraKeys::Steer steer = keys.steer(keyboard);
  viewDirty = viewDirty || steer.pressed;
  if (!viewDirty) {
    return;
  }
  D3DXMATRIX cameraToWorld;
  getViewRotation(cameraToWorld);
  // The inverse of the view rotation takes the step from camera space into the world. Its height
  // is then replaced by steer.rise, so flying forward while looking down does not lower the
  // camera.
  D3DXMatrixInverse(&cameraToWorld, nullptr, &cameraToWorld);
  D3DXVECTOR3 move;
  D3DXVec3TransformCoord(&move, &steer.move, &cameraToWorld);
  const auto t = static_cast<float>(seconds);
  move.x *= t;
  move.z *= t;
  move.y = steer.rise * t;
  bool moveEye = true;
  // Shift alone ends at the return below with the eye in place. Control goes on to setEyePosition,
  // so eye and look-at point shift by the same step and the viewing direction stays.
  if (!keys.disabled && keyboard.isKeyDown(kLookAtTurnKey, false)) {
    lookAt += move;
    updateView();
    moveEye = false;
  }
  if (!keys.disabled && keyboard.isKeyDown(kLookAtSlideKey, false)) {
    lookAt += move;
    updateView();
  } else if (!moveEye) {
    return;
  }
  setEyePosition(eye + move);
}

void LookAtCamera::updateView() {
  D3DXMatrixLookAtLH(&baseView, &eye, &lookAt, &up);
  viewDirty = true;
  updateMatrices();
}

void LookAtCamera::setEyePosition(const D3DXVECTOR3& position) {
  eye = position;
  updateView();
}

void LookAtCamera::setLookAt(const D3DXVECTOR3& point) {
  lookAt = point;
  updateView();
}

void LookAtCamera::setUpVector(const D3DXVECTOR3& vector) {
  up = vector;
  updateView();
}

float LookAtCamera::calcFocalDistance() {
  if (focus.calcType != CameraFocus::OTHER) {
    return Camera::calcFocalDistance();
  }
  const D3DXVECTOR3 toLookAt = lookAt - eye;
  // Only the target is set here; the result is the distance in effect, which may still differ from
  // it.
  focus.target = D3DXVec3Length(&toLookAt);
  return focus.distance;
}

void LookAtCamera::fitToCameraFrustum(const Camera& sceneCamera) {
  double sceneNear = 0.0;
  double sceneFar = 0.0;
  sceneCamera.getZNearFar(sceneNear, sceneFar);
  D3DXVECTOR3 sceneEye;
  D3DXVECTOR3 sceneAt;
  D3DXVECTOR3 sceneUp;
  sceneCamera.getEyePosition(sceneEye);
  sceneCamera.getLookAt(sceneAt);
  sceneCamera.getUpVector(sceneUp);
  D3DXVECTOR3 corners[8];
  calcFrustumCorners(corners, sceneEye, sceneAt, sceneUp, static_cast<float>(sceneNear),
                     static_cast<float>(sceneFar), static_cast<float>(sceneCamera.getFieldOfView()),
                     sceneCamera.getAspectRatio(), 1.1f);
  float fittedFar = 0.0f;
  // The fit uses the y axis as up, not the up field. It must follow the setting of eye and look-at
  // point, because any later updateView replaces the fitted view. The fitted far distance is not
  // kept.
  fitLightProjection(baseView, projection, fittedFar, eye, lookAt,
                     static_cast<float>(getFieldOfView()), static_cast<float>(zNear),
                     static_cast<float>(zFar), corners);
  viewDirty = true;
  projectionDirty = true;
  updateMatrices();
}

void LookAtCamera::save(XMLNode* node) {
  if (!node) {
    return;
  }
  Camera::save(node);
  node->addAttribute(new XMLAttribute(L"TYPE", L"LOOKAT"));
  saveVector(*node, L"POSITION_EYE", eye);
  saveVector(*node, L"POSITION_LOOKAT", lookAt);
  saveVector(*node, L"UP", up);
}

void LookAtCamera::loadSettings(const XMLNode& node) {
  Camera::loadSettings(node);
  D3DXVECTOR3 newEye = eye;
  D3DXVECTOR3 newLookAt = lookAt;
  D3DXVECTOR3 newUp = up;
  loadVector(node, L"POSITION_EYE", newEye);
  loadVector(node, L"POSITION_LOOKAT", newLookAt);
  loadVector(node, L"UP", newUp);
  // The three vectors are accepted or refused together, so one unusable value leaves the whole old
  // view standing.
  if (lookAtViewUsable(newEye, newLookAt, newUp)) {
    eye = newEye;
    lookAt = newLookAt;
    up = newUp;
  } else {
    warnSetting(L"POSITION_EYE, POSITION_LOOKAT and UP make no view");
  }
  updateView();
}

}  // namespace Zelvo
