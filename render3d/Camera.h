#pragma once
// A viewpoint of the 3D pipeline: its projection, view, their inverses and
// product, and six frustum planes, all cached and recomputed only by
// updateMatrices. Subclasses make the view (LookAtCamera, DirectionalCamera)
// and may replace the projection.
//
// The field of view is given in degrees together with the aspect ratio it
// was meant for; unless `direct`, the angle in effect scales with the
// current aspect relative to that one. With `autoAspect` (the default) the
// aspect follows the screen on every projection update.

#include <core/AABB.h>
#include <core/NamedObject.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class Camera : public NamedObject {
 public:
  struct FovSetting {
    double fov = 90.0;    // degrees
    double aspect = 1.0;  // the aspect the angle was given for
    bool direct = false;  // use the angle unchanged
  };

  explicit Camera(const std::wstring& name);
  ~Camera() override = default;

  // A new camera of the same class with every value (the name included).
  virtual Camera* clone() const = 0;

  virtual void updateProjection();
  virtual void updateView();
  // The eye in world space: the translation of the inverse view.
  virtual void getViewPosition(D3DXVECTOR3& out) const;
  virtual void setEyePosition(const D3DXVECTOR3& eye) = 0;
  virtual void getEyePosition(D3DXVECTOR3& out) const { getViewPosition(out); }
  // The point one unit ahead of the eye.
  virtual void getLookAt(D3DXVECTOR3& out) const;
  // The camera's y axis in world space.
  virtual void getUpVector(D3DXVECTOR3& out) const;
  // Recomputes what the dirty flags call for and emits the change signals.
  void updateMatrices();

  const D3DXMATRIX& getViewMatrix() const { return view; }
  const D3DXMATRIX& getProjectionMatrix() const { return projection; }
  const D3DXMATRIX& getViewInverseMatrix() const { return viewInverse; }
  const D3DXMATRIX& getViewProjectionMatrix() const { return viewProjection; }
  const D3DXMATRIX& getViewProjectionInverseMatrix() const { return viewProjectionInverse; }

  void getZNearFar(double& zNear, double& zFar) const;
  void setZNearFar(const double& zNear, const double& zFar);
  void setAspectRatio(float aspect);
  float getAspectRatio() const { return aspect; }
  void setFOV(const double& fov);
  void setFOV(const double& fov, const double& fovAspect);
  // The vertical angle in effect, in degrees.
  double getFieldOfView() const;

  // 0 outside, 1 intersecting, 2 inside.
  int isAABBInFrustum(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const;
  int isBoundingBoxInFrustum(const AABB& box) const { return isAABBInFrustum(box.min, box.max); }
  // 0 left, 1 right, 2 top, 3 bottom, 4 near, 5 far; normals point inward.
  void getFrustumPlane(D3DXPLANE& out, const int& index) const;

  // Mirrors the view about the plane until the next updateView.
  void reflect(const D3DXPLANE& plane);

  sigslot::signal1<Camera&> projectionChanged;
  sigslot::signal1<Camera&> viewChanged;
  sigslot::signal1<Camera&> cameraChanged;

 protected:
  Camera(const Camera& other) = default;

  void updateFrustumPlanes();

  bool projectionDirty = false;
  bool viewDirty = false;
  double zNear = 0.1;
  double zFar = 100.0;
  FovSetting fov;
  D3DXMATRIX projection;
  D3DXMATRIX projectionInverse;
  D3DXMATRIX view;
  D3DXMATRIX baseView;  // made by the subclass
  D3DXMATRIX viewInverse;
  D3DXMATRIX viewProjection;
  D3DXMATRIX viewProjectionInverse;
  D3DXPLANE frustumPlanes[6];
  float aspect = 1.0f;
  bool autoAspect = true;
};

}  // namespace Zelvo
