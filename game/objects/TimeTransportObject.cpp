/*
 * Ties an item to the track parts it rides on without owning them. setTransport records the
 * current and the last part and listens to one part's destroyed signal at a time, and
 * onPartDestroyed then clears each link that names the dying part. The notifyProduct here does
 * nothing, which leaves the reaction to subclasses.
 */
#include "game/objects/TimeTransportObject.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportPart.h>

namespace TimeManagement {

TimeTransportObject::TimeTransportObject(const Zelvo::XMLNode& node) : TimeRenderObject(node) {
  std::wstring templateName;
  // The template's width comes first so that the item's own WIDTH, read after it, wins.
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeTransportObject*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      width_ = source->width_;
    }
  }
  Zelvo::readAttribute(node, L"WIDTH", width_);
}

TimeTransportObject::TimeTransportObject(const TimeTransportObject& other)
    : TimeRenderObject(other), width_(other.width_) {}

TimeTransportObject::~TimeTransportObject() {
  transport_ = nullptr;
  lastTransport_ = nullptr;
}

TimeRenderObject* TimeTransportObject::clone() const {
  return new TimeTransportObject(*this);
}

void TimeTransportObject::setTransport(TimeTransportPart* part) {
  transport_ = part;
  // Returning to the last part must not connect twice. Null keeps the connection too, since
  // lastTransport_ still points at that part.
  if (!part || part == lastTransport_) {
    return;
  }
  if (lastTransport_) {
    lastTransport_->destroyed.disconnect(this);
  }
  lastTransport_ = part;
  part->destroyed.connect(this, &TimeTransportObject::onPartDestroyed);
}

void TimeTransportObject::notifyProduct(TimeTransportProduct& /*product*/) {}

void TimeTransportObject::onPartDestroyed(Zelvo::NamedObject* part) {
  if (transport_ == part) {
    transport_ = nullptr;
  }
  if (lastTransport_ == part) {
    lastTransport_ = nullptr;
  }
}

}  // namespace TimeManagement
