#pragma once
// A viewpoint of the 3D pipeline: its projection, view, their inverses and
// product, and six frustum planes, all cached and recomputed only by
// updateMatrices. Subclasses make the view (LookAtCamera, DirectionalCamera)
// and may replace the projection.
//
// The field of view is given in degrees together with the aspect ratio it
// was meant for; unless `direct`, the angle in effect scales with the
// current aspect relative to that one. With `autoAspect` (the default) the
// aspect follows the screen on every projection update and device reset.
//
// A camera may hang on an attach point of a scene object and step through
// that object's attach points; it holds plain pointers to both and lets go
// of them when they are destroyed. It keeps a focal distance for depth of
// field (CameraFocus) and fly keys (CameraKeys) that look-at cameras obey.
//
// save writes the camera's settings as one "CAMERA" node of the camera
// file; loadSettings reads such a node back.

#include <cstdint>
#include <string>

#include <core/AABB.h>
#include <core/NamedObject.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/view/CameraFocus.h>
#include <render3d/view/CameraKeys.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class AttachPoint;
class BaseObjekt;
class D3DInterface;
class XMLNode;

class Camera : public NamedObject {
 public:
  struct FovSetting {
    double fov = 90.0;    // degrees
    double aspect = 1.0;  // the aspect the angle was given for
    bool direct = true;   // use the angle unchanged
  };

  // The context comes from whoever makes the camera (the camera list, a
  // pass, a scene object); the camera keeps a copy, and so does a clone.
  Camera(const std::wstring& name, const RenderContext& context);
  ~Camera() override = default;

  // A new camera of the same class with every value (the name included),
  // hanging on the same attach point.
  virtual Camera* clone() const = 0;

  // Follows the attach point and moves the focal distance toward its target.
  virtual void update(const double& seconds);
  virtual void updateProjection();
  virtual void updateView();
  // Sets projection, view and the identity world on the device.
  void applyTransforms();
  // The eye in world space: the translation of the inverse view.
  virtual void getViewPosition(D3DXVECTOR3& out) const;
  // The rotation part of the view.
  void getViewRotation(D3DXMATRIX& out) const;
  virtual void setEyePosition(const D3DXVECTOR3& eye) = 0;
  virtual void getEyePosition(D3DXVECTOR3& out) const { getViewPosition(out); }
  // The point one unit ahead of the eye.
  virtual void getLookAt(D3DXVECTOR3& out) const;
  // The camera's y axis in world space.
  virtual void getUpVector(D3DXVECTOR3& out) const;
  // Recomputes what the dirty flags (or an attach point) call for and emits
  // the change signals.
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
  const FovSetting& getFovSetting() const { return fov; }
  // The vertical angle in effect, in degrees.
  double getFieldOfView() const;

  // 0 outside, 1 intersecting, 2 inside.
  int isAABBInFrustum(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const;
  int isBoundingBoxInFrustum(const AABB& box) const { return isAABBInFrustum(box.min, box.max); }
  // 0 left, 1 right, 2 top, 3 bottom, 4 near, 5 far; normals point inward.
  void getFrustumPlane(D3DXPLANE& out, const int& index) const;

  // Mirrors the view about the plane until the next updateView.
  void reflect(const D3DXPLANE& plane);

  // Hangs the camera on the object's first attach point; next and previous
  // step through the object's attach points, round the end. An object
  // without attach points leaves the camera hanging on none.
  void setAttachObject(BaseObjekt* object);
  AttachPoint* nextAttachPoint();
  AttachPoint* previousAttachPoint();
  void setAttachPoint(AttachPoint* point);
  AttachPoint* getAttachPoint() const { return attachPoint; }
  BaseObjekt* getAttachObject() const { return attachObject; }

  bool isCalcFocalDist() const { return focus.calcDist && focus.calcType != CameraFocus::NONE; }
  bool isCalcFocalLength() const { return focus.calcLength && focus.calcType != CameraFocus::NONE; }
  // Starts a new search for the focal target and answers the distance
  // reached so far (0 while the camera keeps no focal distance).
  float getFocalDistance() { return calcFocalDistance(); }
  float getFocalLength() const;
  CameraFocus& getFocus() { return focus; }
  CameraKeys& getKeys() { return keys; }

  // Whom the camera asks for its focal depth; the camera list sets it on
  // its cameras when the render manager comes and goes.
  void setRenderServices(RenderServices* services) { context.services = services; }

  std::uint32_t getUserId() const { return userId; }
  void setUserId(std::uint32_t id) { userId = id; }
  const std::wstring& getUserString() const { return userString; }
  void setUserString(const std::wstring& text) { userString = text; }

  // "NAME", the field of view, near and far, the user values, then the
  // children "FOCAL_PARAMS", "KEYS" and "SPEED_KEYS"; subclasses add theirs.
  void save(XMLNode* node) override;
  // Reads what save wrote onto a camera of the right kind. Values out of
  // range (a near plane of 0 or less, a far plane not beyond it, a field of
  // view outside 0 to 180 degrees, anything not a finite number) are logged
  // and keep the camera's value. The name is not read here.
  virtual void loadSettings(const XMLNode& node);

  sigslot::signal1<Camera&> projectionChanged;
  sigslot::signal1<Camera&> viewChanged;
  sigslot::signal1<Camera&> cameraChanged;

 protected:
  Camera(const Camera& other) = default;

  // The device signals and the attach links of a new camera or a clone.
  void connectSignals();
  virtual float calcFocalDistance();
  // A warning that a value of the camera file was not taken.
  void warnSetting(const std::wstring& what) const;
  // A child `name` with "X", "Y" and "Z".
  static void saveVector(XMLNode& node, const wchar_t* name, const D3DXVECTOR3& value);
  // The child `name` read into `out`; false (with a warning when the child
  // is there but its values are not finite numbers) leaves `out` as it is.
  bool loadVector(const XMLNode& node, const wchar_t* name, D3DXVECTOR3& out) const;
  void updateFrustumPlanes();

  bool projectionDirty = false;
  bool viewDirty = false;
  RenderContext context;
  D3DInterface* device;  // the context's device
  double zNear = 0.1;
  double zFar = 100.0;
  FovSetting fov;
  FovSetting fovExtrema[2];
  D3DXMATRIX projection;
  D3DXMATRIX projectionInverse;
  D3DXMATRIX view;
  D3DXMATRIX baseView;  // made by the subclass
  D3DXMATRIX viewInverse;
  D3DXMATRIX viewProjection;
  D3DXMATRIX viewProjectionInverse;
  D3DXMATRIX world;
  D3DXPLANE frustumPlanes[6];
  AttachPoint* attachPoint = nullptr;
  float aspect = 1.0f;
  bool autoAspect = true;
  bool followAttachPoint = true;
  CameraKeys keys;
  BaseObjekt* attachObject = nullptr;
  std::uint32_t attachIndex = 0;
  CameraFocus focus;
  std::uint32_t userId = 0;
  std::wstring userString;

 private:
  void onDeviceReset() { updateProjection(); }
  // Connects the destroyed signals of the attach point and object held.
  void connectAttachLinks();
  void onObjectDestroyed(NamedObject* object);
  void readFieldOfView(const XMLNode& node);
  void readNearFar(const XMLNode& node);
};

}  // namespace Zelvo
