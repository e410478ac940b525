/*
 * Computes far distances, frustum corners and a cropped light projection from its arguments alone,
 * keeping no state. The corners that calcFrustumCorners makes for a scene camera are the points
 * fitLightProjection expects: it projects them through the uncropped light camera, measures their
 * window and narrows the projection to it.
 */
#include "render3d/view/FrustumFitting.h"

#include <algorithm>
#include <cmath>

#include <core/Angles.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

// The scale and offset that map [low, high] onto [-1, 1]; an empty range
// keeps the axis as it is.
void fittingCropAxis(float low, float high, float& scale, float& offset) {
  if (high - low <= 0.0f) {
    scale = 1.0f;
    offset = 0.0f;
    return;
  }
  // For low 0 and high 0.5 the scale is 4 and the offset -1, which sends 0 to -1 and 0.5 to 1.
  scale = 2.0f / (high - low);
  offset = -0.5f * (low + high) * scale;
}

}  // namespace

float calcFarDistanceForBox(const Camera& camera, const AABB& box) {
  D3DXVECTOR3 eye;
  D3DXVECTOR3 at;
  D3DXVECTOR3 up;
  camera.getEyePosition(eye);
  camera.getLookAt(at);
  camera.getUpVector(up);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  // Starting at 0 ignores corners behind the eye. A deepest corner 30 ahead and a near distance of
  // 1 give 31.
  float deepest = 0.0f;
  for (const D3DXVECTOR3& c : box.getCorners()) {
    deepest = std::max(deepest, c.x * view._13 + c.y * view._23 + c.z * view._33 + view._43);
  }
  double zNear = 0.0;
  double zFar = 0.0;
  camera.getZNearFar(zNear, zFar);
  return static_cast<float>(zNear) + deepest;
}

void calcFrustumCorners(D3DXVECTOR3 out[8], const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
                        const D3DXVECTOR3& up, float zNear, float zFar, float fovDegrees,
                        float aspect, float scale) {
  D3DXVECTOR3 d = at - eye;
  D3DXVec3Normalize(&d, &d);
  D3DXVECTOR3 r;
  D3DXVec3Cross(&r, &up, &d);
  D3DXVec3Normalize(&r, &r);
  D3DXVECTOR3 u;
  D3DXVec3Cross(&u, &d, &r);
  // The field of view is the full vertical angle: at 90 degrees t is 1, so a slice at distance 10
  // with aspect 2 has h 10 and w 20.
  const float t = std::tan(fovDegrees * kRadiansPerDegree * 0.5f);
  const float distances[2] = {zNear, zFar};
  for (int slice = 0; slice < 2; ++slice) {
    const D3DXVECTOR3 centre = eye + d * distances[slice];
    const float h = t * distances[slice];
    const float w = h * aspect;
    D3DXVECTOR3* c = out + 4 * slice;
    c[0] = centre - r * w - u * h;
    c[1] = centre - r * w + u * h;
    c[2] = centre + r * w + u * h;
    c[3] = centre + r * w - u * h;
  }
  D3DXVECTOR3 centroid(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 8; ++i) {
    centroid += out[i];
  }
  centroid *= 0.125f;
  for (int i = 0; i < 8; ++i) {
    out[i] += (out[i] - centroid) * (scale - 1.0f);
  }
}

void fitLightProjection(D3DXMATRIX& view, D3DXMATRIX& projection, float& far,
                        const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float fovDegrees,
                        float zNear, float zFar, const D3DXVECTOR3 points[8]) {
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  const float fov = fovDegrees * kRadiansPerDegree;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, fov, 1.0f, zNear, zFar);
  D3DXMATRIX viewProjection;
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  float maxX = -3.4028235e38f;
  float maxY = -3.4028235e38f;
  float minX = 3.4028235e38f;
  float minY = 3.4028235e38f;
  float maxZ = 0.0f;
  for (int i = 0; i < 8; ++i) {
    D3DXVECTOR4 v;
    D3DXVec3Transform(&v, &points[i], &viewProjection);
    const float x = v.x / v.w;
    const float y = v.y / v.w;
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxZ = std::max(maxZ, v.z);
  }
  // Points outside the light's own image must not widen the window beyond it.
  maxX = std::clamp(maxX, -1.0f, 1.0f);
  maxY = std::clamp(maxY, -1.0f, 1.0f);
  minX = std::clamp(minX, -1.0f, 1.0f);
  minY = std::clamp(minY, -1.0f, 1.0f);
  // The z taken before the division by w is roughly the view depth less zNear, so zNear is added
  // back, with 1.5 on top as a margin.
  far = maxZ + zNear + 1.5f;
  D3DXMatrixPerspectiveFovLH(&projection, fov, 1.0f, zNear, far);
  D3DXMATRIX crop;
  D3DXMatrixIdentity(&crop);
  // The offset sits in the fourth row, where it is multiplied by w and so remains a plain shift
  // after the perspective division.
  fittingCropAxis(minX, maxX, crop._11, crop._41);
  fittingCropAxis(minY, maxY, crop._22, crop._42);
  D3DXMatrixMultiply(&projection, &projection, &crop);
  // Dividing both terms by far makes z, before the division by w, run linearly from 0 at zNear to
  // 1 at far.
  projection._33 /= far;
  projection._43 /= far;
}

}  // namespace Zelvo
