/*
 * Keeps a camera's matrices, their inverses and its six frustum planes in step. The setters change
 * a parameter and go through updateProjection, while updateView and reflect work on the view. Each
 * path raises a dirty flag and ends in updateMatrices, which rebuilds what depends on the change
 * and then emits the signals. The getters and the box test read the results of the last update, so
 * a changed baseView shows only after one.
 */
#include "render3d/Camera.h"

#include <cmath>

#include <graphics/D3DInterface.h>

namespace Zelvo {

namespace {

constexpr float kCameraDegreesToRadians = 0.017453292f;

// Column 4 of m plus `sign` times column k (1 to 3) of m, as a plane.
D3DXPLANE cameraColumnPlane(const D3DXMATRIX& m, int k, float sign) {
  // For row vectors, column 4 yields w and columns 1 to 3 yield x, y and z. Column 4 plus column 1
  // is therefore the plane w + x >= 0, positive inside the view.
  const int c = k - 1;
  return D3DXPLANE(m.m[0][3] + sign * m.m[0][c], m.m[1][3] + sign * m.m[1][c],
                   m.m[2][3] + sign * m.m[2][c], m.m[3][3] + sign * m.m[3][c]);
}

}  // namespace

Camera::Camera(const std::wstring& name) : NamedObject(name) {
  D3DXMatrixIdentity(&projection);
  D3DXMatrixIdentity(&projectionInverse);
  D3DXMatrixIdentity(&view);
  D3DXMatrixIdentity(&baseView);
  D3DXMatrixIdentity(&viewInverse);
  D3DXMatrixIdentity(&viewProjection);
  D3DXMatrixIdentity(&viewProjectionInverse);
}

void Camera::updateProjection() {
  if (autoAspect) {
    const D3DInterface* device = D3DInterface::getInstance();
    const UINT width = device->getScreenWidth();
    const UINT height = device->getScreenHeight();
    // Without a usable screen size the last aspect stays, which also avoids dividing by zero.
    if (width > 0 && height > 0) {
      aspect = static_cast<float>(width) / static_cast<float>(height);
    }
  }
  // getFieldOfView may scale by `aspect`, so that must be settled first.
  D3DXMatrixPerspectiveFovLH(&projection,
                             static_cast<float>(getFieldOfView()) * kCameraDegreesToRadians, aspect,
                             static_cast<float>(zNear), static_cast<float>(zFar));
  projectionDirty = true;
  updateMatrices();
}

void Camera::updateView() {
  viewDirty = true;
  updateMatrices();
}

void Camera::updateMatrices() {
  if (!projectionDirty && !viewDirty) {
    return;
  }
  if (projectionDirty) {
    D3DXMatrixInverse(&projectionInverse, nullptr, &projection);
  }
  if (viewDirty) {
    view = baseView;
    D3DXMatrixInverse(&viewInverse, nullptr, &view);
  }
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  D3DXMatrixInverse(&viewProjectionInverse, nullptr, &viewProjection);
  updateFrustumPlanes();
  // Signals go out only now, when matrices, inverses and planes all agree.
  if (projectionDirty) {
    projectionChanged.emit(*this);
  }
  if (viewDirty) {
    viewChanged.emit(*this);
  }
  cameraChanged.emit(*this);
  viewDirty = false;
  projectionDirty = false;
}

void Camera::updateFrustumPlanes() {
  const D3DXMATRIX& m = viewProjection;
  // Order: left, right, top, bottom, near, far.
  frustumPlanes[0] = cameraColumnPlane(m, 1, 1.0f);
  frustumPlanes[1] = cameraColumnPlane(m, 1, -1.0f);
  frustumPlanes[2] = cameraColumnPlane(m, 2, -1.0f);
  frustumPlanes[3] = cameraColumnPlane(m, 2, 1.0f);
  // Direct3D depth runs from 0 to w, so the near plane is z >= 0: column 3 alone.
  frustumPlanes[4] = D3DXPLANE(m._13, m._23, m._33, m._43);
  frustumPlanes[5] = cameraColumnPlane(m, 3, -1.0f);
  for (D3DXPLANE& plane : frustumPlanes) {
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length > 0.0f) {
      // With unit normals, a plane's dot product with a point is a distance.
      plane = plane / length;
    }
  }
}

void Camera::getViewPosition(D3DXVECTOR3& out) const {
  out = D3DXVECTOR3(viewInverse._41, viewInverse._42, viewInverse._43);
}

void Camera::getLookAt(D3DXVECTOR3& out) const {
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  // Transformed as a point, so the camera's position is included: the result lies one unit ahead
  // of it. getUpVector transforms a direction, which leaves the position out.
  D3DXVec3TransformCoord(&out, &ahead, &viewInverse);
}

void Camera::getUpVector(D3DXVECTOR3& out) const {
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXVec3TransformNormal(&out, &up, &viewInverse);
}

void Camera::getZNearFar(double& nearOut, double& farOut) const {
  nearOut = zNear;
  farOut = zFar;
}

void Camera::setZNearFar(const double& nearIn, const double& farIn) {
  zNear = nearIn;
  zFar = farIn;
  updateProjection();
}

void Camera::setAspectRatio(float value) {
  // Keeps updateProjection from replacing the given value with the screen's.
  autoAspect = false;
  aspect = value;
  updateProjection();
}

void Camera::setFOV(const double& angle) {
  setFOV(angle, static_cast<double>(aspect));
}

void Camera::setFOV(const double& angle, const double& fovAspect) {
  // An aspect of zero or less means the angle is used as it is, which also keeps zero out of
  // getFieldOfView's division.
  fov = FovSetting{angle, fovAspect, fovAspect <= 0.0};
  updateProjection();
}

double Camera::getFieldOfView() const {
  if (fov.direct) {
    return fov.fov;
  }
  // An angle of 60 set for 4:3 becomes 80 at 16:9.
  return static_cast<double>(aspect) * fov.fov / fov.aspect;
}

int Camera::isAABBInFrustum(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const {
  // 2 is inside every plane, 1 crosses at least one, 0 is wholly behind one.
  int result = 2;
  for (const D3DXPLANE& plane : frustumPlanes) {
    // The corner farthest along the normal, and the one farthest against it.
    const D3DXVECTOR3 inner(plane.a >= 0.0f ? maximum.x : minimum.x,
                            plane.b >= 0.0f ? maximum.y : minimum.y,
                            plane.c >= 0.0f ? maximum.z : minimum.z);
    const D3DXVECTOR3 outer(plane.a >= 0.0f ? minimum.x : maximum.x,
                            plane.b >= 0.0f ? minimum.y : maximum.y,
                            plane.c >= 0.0f ? minimum.z : maximum.z);
    // If even the corner farthest along the normal is behind the plane, the whole box is.
    if (D3DXPlaneDotCoord(&plane, &inner) < 0.0f) {
      return 0;
    }
    if (D3DXPlaneDotCoord(&plane, &outer) < 0.0f) {
      result = 1;
    }
  }
  return result;
}

void Camera::getFrustumPlane(D3DXPLANE& out, const int& index) const {
  // Any other index leaves `out` unchanged.
  if (index >= 0 && index < 6) {
    out = frustumPlanes[index];
  }
}

void Camera::reflect(const D3DXPLANE& plane) {
  D3DXMATRIX mirror;
  D3DXMatrixReflect(&mirror, &plane);
  // The mirror comes first, so world points are reflected before they are viewed. It is stored in
  // baseView and so persists; reflecting again in the same plane undoes it.
  D3DXMatrixMultiply(&baseView, &mirror, &baseView);
  viewDirty = true;
  updateMatrices();
}

}  // namespace Zelvo
