#pragma once
// "MARK": marks ("MARK" > 0) or unmarks (< 0) each target, firing its mark
// or unmark event, or with "MARK_PRIV" 1 only setting the flag; then locks
// ("LOCK_MARK" > 0) or unlocks (< 0) its marking. A lock set here holds for
// later events; an unlock here comes after this event's marking.

#include <cstdint>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventSetMarkUnmark : public TimeEvent {
 public:
  explicit TimeEventSetMarkUnmark(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::int16_t mark_ = 0;
  std::int16_t lockMark_ = 0;
  bool flagOnly_ = false;
};

}  // namespace TimeManagement
