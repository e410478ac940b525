#pragma once
// "COMBINE_OBJS": merges pairs of combination objects. The first list is the
// event's own targets; the second is selected by "OBJECT_MODE_2" and
// "PARAMS_TO_USE_2" with the same "OBJECT_LIST". The i-th of each list make
// a pair (only the positions both lists have); pairs with another kind of
// object are passed over. The check holds at the first pair that can be
// merged; the action merges that pair.

#include <cstdint>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeTransportCombiObjekt;

class TimeEventCombine : public TimeEvent {
 public:
  explicit TimeEventCombine(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  struct Pair {
    TimeTransportCombiObjekt* first = nullptr;
    TimeTransportCombiObjekt* second = nullptr;
  };
  // The first pair that can be merged; nulls when there is none.
  Pair findPair(const TimeEventParams& params) const;

  std::uint32_t paramsToUse2_ = 0;
  std::int16_t objectMode2_ = 0;
};

}  // namespace TimeManagement
