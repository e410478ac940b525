#pragma once
// "LOAD_LEVEL": loads the numbered level "LEVEL" (1). With "EXTRACT" 1 the
// number is read from the digits in the targets' names instead, in order
// ("Haus1" and "Tuer2" give 12); without digits, or with a number beyond 32
// bits, it stays "LEVEL". Loading clears the level this event belongs to;
// the event lives on until its call returns.

#include <cstdint>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventLoadLevel : public TimeEvent {
 public:
  explicit TimeEventLoadLevel(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::uint32_t levelNumber(const TimeEventParams& params) const;

  std::uint32_t level_ = 1;
  bool extract_ = false;
};

}  // namespace TimeManagement
