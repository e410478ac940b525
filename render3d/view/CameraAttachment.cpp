#include "render3d/view/Camera.h"
#include <render3d/view/AttachPoint.h>
#include <render3d/view/BaseObjekt.h>

// The camera's links to the scene object and the attach point it hangs on.
// They live apart from the camera's matrices so that the camera itself needs
// nothing of the objects, which measure their distance from it.

namespace Zelvo {

void Camera::connectAttachLinks() {
  if (attachPoint) {
    attachPoint->destroyed.connect(this, &Camera::onObjectDestroyed);
  }
  if (attachObject) {
    attachObject->destroyed.connect(this, &Camera::onObjectDestroyed);
  }
}

void Camera::setAttachPoint(AttachPoint* point) {
  if (attachPoint) {
    attachPoint->destroyed.disconnect(this);
  }
  attachPoint = point;
  if (attachPoint) {
    attachPoint->destroyed.connect(this, &Camera::onObjectDestroyed);
  }
}

void Camera::setAttachObject(BaseObjekt* object) {
  if (attachObject) {
    attachObject->destroyed.disconnect(this);
  }
  attachObject = object;
  attachIndex = 0xFFFFFFFFu;
  nextAttachPoint();
  if (attachObject) {
    attachObject->destroyed.connect(this, &Camera::onObjectDestroyed);
  }
}

AttachPoint* Camera::nextAttachPoint() {
  const std::uint32_t count = attachObject ? attachObject->getAttachPointCount() : 0;
  if (count == 0) {
    setAttachPoint(nullptr);
    return nullptr;
  }
  attachIndex = (attachIndex + 1) % count;
  setAttachPoint(attachObject->getAttachPoint(attachIndex));
  return attachPoint;
}

AttachPoint* Camera::previousAttachPoint() {
  const std::uint32_t count = attachObject ? attachObject->getAttachPointCount() : 0;
  if (count == 0) {
    setAttachPoint(nullptr);
    return nullptr;
  }
  attachIndex = (count + attachIndex - 1) % count;
  setAttachPoint(attachObject->getAttachPoint(attachIndex));
  return attachPoint;
}

void Camera::onObjectDestroyed(NamedObject* object) {
  if (object == attachObject) {
    setAttachObject(nullptr);
  }
  if (object == attachPoint) {
    setAttachPoint(nullptr);
  }
}

}  // namespace Zelvo
