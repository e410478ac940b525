/*
 * Keeps a camera's matrices and frustum planes in step, and builds culling, focal distance and
 * saved settings on them. A change to the projection or the base view sets a dirty flag and goes
 * through updateMatrices, which derives the rest in a fixed order and then tells the listeners.
 * The angle in effect depends on the aspect, so updateProjection settles the aspect first. An
 * attached camera is recomputed on each update, flag or not. Loading fills the fields first and
 * refreshes the matrices once at the end.
 */
#include "render3d/view/Camera.h"

#include <cmath>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/ScopedMeasure.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/view/AttachPoint.h>

namespace Zelvo {

namespace {

// The file gives the field of view for this aspect ratio.
constexpr double kCameraFileAspect = 1.3333333333333333;

// Column 4 of m plus `sign` times column k (1 to 3) of m, as a plane.
D3DXPLANE cameraColumnPlane(const D3DXMATRIX& m, int k, float sign) {
  const int c = k - 1;
  return D3DXPLANE(m.m[0][3] + sign * m.m[0][c], m.m[1][3] + sign * m.m[1][c],
                   m.m[2][3] + sign * m.m[2][c], m.m[3][3] + sign * m.m[3][c]);
}

// Converts an angle to the 4:3 one the file holds: 90 degrees given for aspect 1.5 becomes 90 *
// 1.3333 / 1.5 = 80.
double fovForFileAspect(const Camera::FovSetting& setting) {
  return setting.direct ? setting.fov : setting.fov * kCameraFileAspect / setting.aspect;
}

// Both ends are excluded: the projection scales by the cotangent of half the angle, which is
// infinite at 0 degrees and 0 at 180.
bool cameraFovUsable(double degrees) {
  return std::isfinite(degrees) && degrees > 0.0 && degrees < 180.0;
}

}  // namespace

Camera::Camera(const std::wstring& name, const RenderContext& context)
    : NamedObject(name), context(context), device(&context.device), fovExtrema{fov, fov} {
  D3DXMatrixIdentity(&projection);
  D3DXMatrixIdentity(&projectionInverse);
  D3DXMatrixIdentity(&view);
  // updateMatrices reads baseView below, before a subclass has had a chance to make its own.
  D3DXMatrixIdentity(&baseView);
  D3DXMatrixIdentity(&viewInverse);
  D3DXMatrixIdentity(&viewProjection);
  D3DXMatrixIdentity(&viewProjectionInverse);
  D3DXMatrixIdentity(&world);
  connectSignals();
  // Named with its class because the subclass part does not exist yet; an override cannot run from
  // here.
  Camera::updateProjection();
  viewDirty = true;
  updateMatrices();
}

void Camera::connectSignals() {
  device->deviceReset.connect(this, &Camera::onDeviceReset);
  connectAttachLinks();
}

void Camera::update(const double& seconds) {
  // The owner can move without setting a flag on this camera, so an attached camera has to look
  // again each time.
  if (attachPoint) {
    updateMatrices();
  }
  focus.moveTowardTarget(seconds);
}

void Camera::updateProjection() {
  if (autoAspect) {
    const UINT width = device->getScreenWidth();
    const UINT height = device->getScreenHeight();
    // A screen without width or height keeps the last aspect, which also avoids dividing by 0.
    if (width > 0 && height > 0) {
      aspect = static_cast<float>(width) / static_cast<float>(height);
    }
  }
  // getFieldOfView uses the aspect set just above: 60 degrees given for 4:3 become 80 on a 1920 x
  // 1080 screen.
  D3DXMatrixPerspectiveFovLH(&projection, static_cast<float>(getFieldOfView()) * kRadiansPerDegree,
                             aspect, static_cast<float>(zNear), static_cast<float>(zFar));
  projectionDirty = true;
  updateMatrices();
}

void Camera::updateView() {
  viewDirty = true;
  updateMatrices();
}

void Camera::updateMatrices() {
  const bool attached = attachPoint != nullptr;
  if (!projectionDirty && !viewDirty && !attached) {
    return;
  }
  if (projectionDirty) {
    D3DXMatrixInverse(&projectionInverse, nullptr, &projection);
  }
  // With followAttachPoint off the view is the base view alone, yet an attached camera still
  // recomputes and emits viewChanged on each call.
  if (attached && followAttachPoint) {
    attachPoint->updateWorldMatrix();
    // World space goes to the attach point's space first, then through the base view to camera
    // space. The attach point must be updated before its inverse is read.
    D3DXMatrixMultiply(&view, &attachPoint->getWorldInverseMatrix(), &baseView);
  } else {
    view = baseView;
  }
  D3DXMatrixInverse(&viewInverse, nullptr, &view);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  D3DXMatrixInverse(&viewProjectionInverse, nullptr, &viewProjection);
  updateFrustumPlanes();
  // The signals wait until matrices and planes are all renewed, so a listener can read any of
  // them.
  if (projectionDirty) {
    projectionChanged.emit(*this);
  }
  if (viewDirty || attached) {
    viewChanged.emit(*this);
  }
  cameraChanged.emit(*this);
  viewDirty = false;
  projectionDirty = false;
}

// For a row vector p, clip x is p times column 1 and clip w is p times column 4. The left limit x
// >= -w thus becomes p times (column 4 + column 1) >= 0, and the other sides follow alike. The
// near plane is column 3 alone because Direct3D clip depth runs from 0 to w, not from -w.
void Camera::updateFrustumPlanes() {
  const D3DXMATRIX& m = viewProjection;
  frustumPlanes[0] = cameraColumnPlane(m, 1, 1.0f);
  frustumPlanes[1] = cameraColumnPlane(m, 1, -1.0f);
  frustumPlanes[2] = cameraColumnPlane(m, 2, -1.0f);
  frustumPlanes[3] = cameraColumnPlane(m, 2, 1.0f);
  frustumPlanes[4] = D3DXPLANE(m._13, m._23, m._33, m._43);
  frustumPlanes[5] = cameraColumnPlane(m, 3, -1.0f);
  for (D3DXPLANE& plane : frustumPlanes) {
    // Unit normals make a plane's dot product a true distance; a zero normal is left undivided.
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length > 0.0f) {
      plane = plane / length;
    }
  }
}

void Camera::applyTransforms() {
  IDirect3DDevice9* d3dDevice = device->getDevice();
  if (!d3dDevice) {
    return;
  }
  d3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
  d3dDevice->SetTransform(D3DTS_VIEW, &view);
  d3dDevice->SetTransform(D3DTS_WORLD, &world);
}

void Camera::getViewPosition(D3DXVECTOR3& out) const {
  out = D3DXVECTOR3(viewInverse._41, viewInverse._42, viewInverse._43);
}

// Inverting the inverse view again once its translation is cleared gives back the upper 3x3 of the
// view with no translation.
void Camera::getViewRotation(D3DXMATRIX& out) const {
  out = viewInverse;
  out._41 = 0.0f;
  out._42 = 0.0f;
  out._43 = 0.0f;
  D3DXMatrixInverse(&out, nullptr, &out);
}

void Camera::getLookAt(D3DXVECTOR3& out) const {
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  D3DXVec3TransformCoord(&out, &ahead, &viewInverse);
}

void Camera::getUpVector(D3DXVECTOR3& out) const {
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  // A direction must not pick up the eye's translation, so this uses TransformNormal where
  // getLookAt uses TransformCoord.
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
  // Left on, updateProjection would replace the value with the screen's aspect at once.
  autoAspect = false;
  aspect = value;
  updateProjection();
}

void Camera::setFOV(const double& angle) {
  // Tying the angle to the current aspect makes it the angle in effect for now; it scales once the
  // aspect changes.
  setFOV(angle, static_cast<double>(aspect));
}

void Camera::setFOV(const double& angle, const double& fovAspect) {
  // An aspect of 0 or less marks the angle as direct, which keeps getFieldOfView from dividing by
  // it.
  fov = FovSetting{angle, fovAspect, fovAspect <= 0.0};
  updateProjection();
}

double Camera::getFieldOfView() const {
  if (fov.direct) {
    return fov.fov;
  }
  return static_cast<double>(aspect) * fov.fov / fov.aspect;
}

int Camera::isAABBInFrustum(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const {
  const ScopedMeasure measure(L"Camera.isAABBInFrustum");
  // Starts as inside; a plane can lower it to 1 or end the test with 0.
  int result = 2;
  for (const D3DXPLANE& plane : frustumPlanes) {
    // The corner farthest along the normal, and the one farthest against it.
    const D3DXVECTOR3 inner(plane.a >= 0.0f ? maximum.x : minimum.x,
                            plane.b >= 0.0f ? maximum.y : minimum.y,
                            plane.c >= 0.0f ? maximum.z : minimum.z);
    const D3DXVECTOR3 outer(plane.a >= 0.0f ? minimum.x : maximum.x,
                            plane.b >= 0.0f ? minimum.y : maximum.y,
                            plane.c >= 0.0f ? minimum.z : maximum.z);
    // If even the corner farthest inward is behind the plane, the whole box is. For a plane facing
    // +x through the origin, a box from x = -3 to -1 has its inner corner at -1 and is outside.
    if (D3DXPlaneDotCoord(&plane, &inner) < 0.0f) {
      return 0;
    }
    // A box from x = -1 to 2 straddles that same plane. The loop goes on, as a later plane may
    // still reject the box. One beyond a frustum corner, wholly behind no single plane, also ends
    // as 1.
    if (D3DXPlaneDotCoord(&plane, &outer) < 0.0f) {
      result = 1;
    }
  }
  return result;
}

void Camera::getFrustumPlane(D3DXPLANE& out, const int& index) const {
  // An index out of range leaves `out` untouched.
  if (index >= 0 && index < 6) {
    out = frustumPlanes[index];
  }
}

void Camera::reflect(const D3DXPLANE& plane) {
  D3DXMATRIX mirror;
  D3DXMatrixReflect(&mirror, &plane);
  // The mirror goes in front of the base view, so points are reflected before they are viewed. On
  // a followed attach point the plane therefore counts in that point's space. Reflecting twice
  // about one plane restores the view.
  D3DXMatrixMultiply(&baseView, &mirror, &baseView);
  viewDirty = true;
  updateMatrices();
}

float Camera::calcFocalDistance() {
  switch (focus.calcType) {
    case CameraFocus::ZBUFFER: {
      // Without render services there is no depth to probe, so the far plane becomes the target.
      if (!context.services) {
        focus.targetFarPlane(zFar);
        break;
      }
      const CameraFocus::DepthProbe probe = context.services->getDepthProbe(this);
      D3DXVECTOR3 eye;
      getViewPosition(eye);
      focus.searchDepth(probe, getFieldOfView(), eye, zFar);
      break;
    }
    case CameraFocus::FAR_PLANE:
      focus.targetFarPlane(zFar);
      break;
    default:
      return 0.0f;
  }
  return focus.distance;
}

float Camera::getFocalLength() const {
  return focus.focalLength(zNear, zFar);
}

void Camera::save(XMLNode* node) {
  if (!node) {
    return;
  }
  NamedObject::save(node);
  node->addAttribute(new XMLAttribute(L"FOV", fovForFileAspect(fov)));
  // Both angles share one attribute, parted by the space that readFieldOfView splits on.
  node->addAttribute(new XMLAttribute(
      L"FOV_EXTREMA", XMLProperty(fovForFileAspect(fovExtrema[0])).getValue() + L" " +
                          XMLProperty(fovForFileAspect(fovExtrema[1])).getValue()));
  node->addAttribute(new XMLAttribute(L"ZNEAR", zNear));
  node->addAttribute(new XMLAttribute(L"ZFAR", zFar));
  node->addAttribute(new XMLAttribute(L"USER_STRING", userString));
  node->addAttribute(new XMLAttribute(L"USER_ID", userId));
  auto* focalNode = new XMLNode(L"FOCAL_PARAMS");
  focus.save(*focalNode);
  node->addChild(focalNode);
  auto* keysNode = new XMLNode(L"KEYS");
  auto* speedsNode = new XMLNode(L"SPEED_KEYS");
  keys.save(*keysNode, *speedsNode, context.layouts.getActiveLayout());
  node->addChild(keysNode);
  node->addChild(speedsNode);
}

void Camera::loadSettings(const XMLNode& node) {
  readFieldOfView(node);
  readNearFar(node);
  readAttribute(node, L"USER_STRING", userString);
  readAttribute(node, L"USER_ID", userId);
  if (const XMLNode* focalNode = node.getChild(L"FOCAL_PARAMS")) {
    focus.load(*focalNode, getName());
  }
  // Called even when the children are missing, so either pointer may be null.
  keys.load(node.getChild(L"KEYS"), node.getChild(L"SPEED_KEYS"), context.layouts.getActiveLayout(),
            getName());
  updateProjection();
}

// The file gives angles for 4:3: read back, they scale with the screen.
void Camera::readFieldOfView(const XMLNode& node) {
  double degrees = fov.fov;
  if (readAttribute(node, L"FOV", degrees)) {
    if (cameraFovUsable(degrees)) {
      fov = FovSetting{degrees, kCameraFileAspect, false};
    } else {
      warnSetting(L"FOV " + XMLProperty(degrees).getValue() + L" is outside 0 to 180 degrees");
    }
  }
  const XMLAttribute* extremaAttribute = node.getAttribute(L"FOV_EXTREMA");
  if (!extremaAttribute) {
    return;
  }
  XMLAttribute extrema = *extremaAttribute;
  const XMLValueList values = extrema.getValueList(L' ');
  // The count is checked before the values are fetched, and both angles before either is stored:
  // "60 200" changes neither.
  if (values.size() != 2 || !cameraFovUsable(values.get(0)->getDouble()) ||
      !cameraFovUsable(values.get(1)->getDouble())) {
    warnSetting(L"FOV_EXTREMA \"" + extremaAttribute->getValue() +
                L"\" is not two angles between 0 and 180 degrees");
    return;
  }
  for (unsigned int i = 0; i < 2; ++i) {
    fovExtrema[i] = FovSetting{values.get(i)->getDouble(), kCameraFileAspect, false};
  }
}

void Camera::readNearFar(const XMLNode& node) {
  double nearValue = zNear;
  double farValue = zFar;
  readAttribute(node, L"ZNEAR", nearValue);
  readAttribute(node, L"ZFAR", farValue);
  // The pair is judged as a whole, including a value kept from the camera: ZNEAR 150 alone is
  // refused while zFar is 100.
  if (!std::isfinite(nearValue) || !std::isfinite(farValue) || nearValue <= 0.0 ||
      farValue <= nearValue) {
    warnSetting(L"ZNEAR " + XMLProperty(nearValue).getValue() + L" and ZFAR " +
                XMLProperty(farValue).getValue() + L" are no near and far plane");
    return;
  }
  zNear = nearValue;
  zFar = farValue;
}

void Camera::saveVector(XMLNode& node, const wchar_t* name, const D3DXVECTOR3& value) {
  auto* child = new XMLNode(name);
  child->addAttribute(new XMLAttribute(L"X", value.x));
  child->addAttribute(new XMLAttribute(L"Y", value.y));
  child->addAttribute(new XMLAttribute(L"Z", value.z));
  node.addChild(child);
}

bool Camera::loadVector(const XMLNode& node, const wchar_t* name, D3DXVECTOR3& out) const {
  const XMLNode* child = node.getChild(name);
  if (!child) {
    return false;
  }
  // Works on a copy that starts from `out`: a child with only Y changes just y, and a bad number
  // changes nothing.
  D3DXVECTOR3 value = out;
  readAxes(*child, axesOf(value), IfMissing::Keep);
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
    warnSetting(std::wstring(name) + L" is not three finite numbers");
    return false;
  }
  out = value;
  return true;
}

// The text promises that the old value stays, so callers must not have stored the new one.
void Camera::warnSetting(const std::wstring& what) const {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"Camera ", getName(), L": ", what, L"; the old value stays"});
}

}  // namespace Zelvo
