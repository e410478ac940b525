#pragma once
// "CARRY": gives the carrier "CARRIER" a job to bring an item to the level
// object "GOAL". The item is the bundle's "SRC" with "USE_SRC" 1, else its
// object "PARAM". The event uses no targets and always answers true; a
// carrier, item or goal that is missing gives no job and a log line.
//
//   <EVENT NAME="Abholen" TYPE="CARRY" CARRIER="Bote" GOAL="Tisch" USE_SRC="1"/>

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeCarrier;

class TimeEventCarry : public TimeEvent {
 public:
  explicit TimeEventCarry(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  void logNoJob(const std::wstring& why) const;

  std::wstring carrierName_;
  std::wstring goalName_;
  bool useSource_ = false;
};

}  // namespace TimeManagement
