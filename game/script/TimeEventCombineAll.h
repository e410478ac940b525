#pragma once
// "COMBINE": the target combination objects take in whole the combination
// items riding on the level's belts (each item with parts, every one of which
// the target takes). The check holds when some target could take some item;
// the action walks each belt's items in random order, passes over items
// already taken in, and lets the target absorb every item it takes whole,
// one after the other, so later items see the earlier merges. True when at
// least one merge happened.

#include <functional>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeTransportCombiObjekt;
class TimeTransportObject;

class TimeEventCombineAll : public TimeEvent {
 public:
  using TimeEvent::TimeEvent;

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  using Visit =
      std::function<bool(TimeTransportCombiObjekt& target, TimeTransportCombiObjekt& item)>;
  // Calls `visit` for every target and every combination item on a belt
  // that the target takes whole; true when some call answered true.
  bool walk(const TimeEventParams& params, bool shuffled, const Visit& visit) const;
};

}  // namespace TimeManagement
