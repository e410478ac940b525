/*
 * Picks an entry and a speed for one target and passes both to the member function the caller
 * supplies for names or for indices. The ranges are read once, but each call draws anew.
 */
#include "game/script/TimeEventEntryChoice.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/TimeEvent.h>

namespace TimeManagement {

TimeEventEntryChoice::TimeEventEntryChoice(const Zelvo::XMLNode& node, const wchar_t* nameKey,
                                           const wchar_t* indexKey) {
  readAttribute(node, nameKey, name_);
  // The presence of the index key alone decides the mode; the name is then ignored.
  byIndex_ = TimeEvent::readRange(node, indexKey, minIndex_, maxIndex_);
  TimeEvent::readRange(node, L"SPEED", minSpeed_, maxSpeed_);
}

void TimeEventEntryChoice::apply(TimeRenderObject& target, ByName byName, ByIndex byIndex) const {
  if (!byIndex_) {
    (target.*byName)(name_, TimeEvent::drawBetween(minSpeed_, maxSpeed_));
    return;
  }
  // The span wraps like the unsigned numbers it is made of; the offset is
  // truncated toward zero.
  const std::uint32_t span = maxIndex_ - minIndex_;
  // For the range 2 to 5 the span is 3; a fraction of 0.5 gives offset 1 and so index 3.
  const auto offset = static_cast<std::uint32_t>(TimeEvent::randomFraction() * span);
  const std::uint32_t index = minIndex_ + offset;
  (target.*byIndex)(index, TimeEvent::drawBetween(minSpeed_, maxSpeed_));
}

}  // namespace TimeManagement
