#pragma once
// Fitting a light's camera around what a scene camera sees, for the shadow
// passes.

#include <core/AABB.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class Camera;

// The far distance from the camera's eye that reaches every corner of the
// box (its near distance when the whole box lies behind the eye).
float calcFarDistanceForBox(const Camera& camera, const AABB& box);

// The eight corners of the frustum slice from `zNear` to `zFar` (near
// corners first: bottom-left, top-left, top-right, bottom-right), grown by
// `scale` about their centre.
void calcFrustumCorners(D3DXVECTOR3 out[8], const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
                        const D3DXVECTOR3& up, float zNear, float zFar, float fovDegrees,
                        float aspect, float scale);

// A light view from `eye` toward `at` and a perspective projection cropped
// to the points' window in the light's image; `far` is the distance that
// reaches them. An axis along which the points collapse to one line keeps
// its scale.
void fitLightProjection(D3DXMATRIX& view, D3DXMATRIX& projection, float& far,
                        const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float fovDegrees,
                        float zNear, float zFar, const D3DXVECTOR3 points[8]);

}  // namespace Zelvo
