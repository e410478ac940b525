/*
 * Makes an orthographic projection and a look-at view from the camera's own settings. Each update
 * writes its matrix, sets the matching dirty flag and calls updateMatrices, which derives the
 * cached matrices.
 */
#include "render3d/DirectionalCamera.h"

namespace Zelvo {

DirectionalCamera::DirectionalCamera(const std::wstring& name) : Camera(name) {
  updateProjection();
  updateView();
}

Camera* DirectionalCamera::clone() const {
  return new DirectionalCamera(*this);
}

void DirectionalCamera::updateProjection() {
  // With the defaults the visible square is 2 * 0.1 * 100 = 20 units wide and the far plane lies
  // at 2 * 50 = 100.
  const auto side = static_cast<float>(2.0 * zoom * zFar);
  const double farPlane = farIsTwiceDist ? 2.0 * dist : dist;
  D3DXMatrixOrthoLH(&projection, side, side, static_cast<float>(zNear),
                    static_cast<float>(farPlane));
  projectionDirty = true;
  updateMatrices();
}

void DirectionalCamera::updateView() {
  const auto d = static_cast<float>(dist);
  // Direction points back toward the camera, hence the minus sign.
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

}  // namespace Zelvo
