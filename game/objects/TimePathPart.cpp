/*
 * A track part with two borrowed vertex pointers added; copying takes over the base's data only
 * and leaves both pointers null.
 */
#include "game/objects/TimePathPart.h"

namespace TimeManagement {

TimePathPart::TimePathPart(const Zelvo::XMLNode& node) : TimeTransportPart(node) {}

TimePathPart::TimePathPart(const TimePathPart& other) : TimeTransportPart(other) {}

TimeRenderObject* TimePathPart::clone() const {
  return new TimePathPart(*this);
}

void TimePathPart::setVertices(TimePathVertex* a, TimePathVertex* b) {
  vertexA_ = a;
  vertexB_ = b;
}

}  // namespace TimeManagement
