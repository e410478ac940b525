#pragma once
// "TRANSPORT_ADDREMOVE": puts the target items on belts, or takes them off.
//   ADD             1 puts them on (the default 0 takes them off)
//   CLONE           with ADD 1: each belt gets a fresh copy of each item,
//                   which joins the level's objects (the default 1); 0 puts
//                   the item itself on
//   TRANSPORT_MODE  where the belts come from, like "OBJECT_MODE" (with the
//                   same "PARAMS_TO_USE"); bit 8 stands items for their belts
//   TRANSPORT_LIST  child: the belts' names for bit 1
// Answers false, and does nothing, when no belt was selected.

#include <cstdint>
#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeTransport;
class TimeTransportObject;

class TimeEventAddRemTransport : public TimeEvent {
 public:
  explicit TimeEventAddRemTransport(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  void add(TimeTransport& belt, TimeTransportObject& item) const;

  bool add_ = false;
  bool clone_ = true;
  std::int16_t transportMode_ = 0;
  std::vector<std::wstring> transportList_;
};

}  // namespace TimeManagement
