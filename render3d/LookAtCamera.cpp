/*
 * Builds the view from eye, target and up vector, and can instead fit view and projection to
 * another camera's frustum. Each setter rebuilds the view at once, so moving both eye and target
 * updates the matrices twice.
 */
#include "render3d/LookAtCamera.h"

#include <render3d/FrustumFitting.h>

namespace Zelvo {

LookAtCamera::LookAtCamera(const std::wstring& name) : Camera(name) {
  updateProjection();
  updateView();
}

Camera* LookAtCamera::clone() const {
  return new LookAtCamera(*this);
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

// Takes the scene camera's eight frustum corners in world space and lets fitLightProjection write
// baseView and projection directly. The fit lasts until the next updateView or updateProjection,
// which rebuild their matrix from the camera's own values; set the eye before calling this.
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
  fitLightProjection(baseView, projection, fittedFar, eye, lookAt,
                     static_cast<float>(getFieldOfView()), static_cast<float>(zNear),
                     static_cast<float>(zFar), corners);
  // Flags are set by hand because calling updateView or updateProjection here would overwrite the
  // fitted matrices.
  viewDirty = true;
  projectionDirty = true;
  updateMatrices();
}

}  // namespace Zelvo
