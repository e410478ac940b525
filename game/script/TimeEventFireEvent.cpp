#include "game/script/TimeEventFireEvent.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeEventFireEvent::TimeEventFireEvent(const Zelvo::XMLNode& node) : TimeEventCombination(node) {
  readAttribute(node, L"ACTIVE", active_);
}

bool TimeEventFireEvent::execute(const TimeEventParams& params) {
  const bool holds = checkChildren(params);
  if (holds) {
    active_ = !active_;
    storedParams_ = params;
  }
  return holds;
}

void TimeEventFireEvent::update(const double& stepSeconds) {
  if (!active_) {
    return;
  }
  // A stored bundle with a "VALUE" of its own hides the step time: lookups
  // take the first entry of a name.
  TimeEventParams params = storedParams_;
  params.addNumber(static_cast<float>(stepSeconds), L"VALUE");
  executeChildren(params);
}

}  // namespace TimeManagement
