#pragma once
// "CARRY": gives the carrier "CARRIER" a job to bring an item to the level
// object "GOAL". The item is the bundle's "SRC" with "USE_SRC" 1, else its
// object "PARAM". With "SEARCH_WISH" 1 the goal is the customer whose wish
// wants the item, when there is one ("REMOVE_WISH_BUBBLE" 1 takes that
// wish's bubble off the customer). The event uses no targets and always
// answers true; a carrier, item or goal that is missing gives no job and a
// log line.
//
//   <EVENT NAME="Abholen" TYPE="CARRY" CARRIER="Bote" GOAL="Tisch" USE_SRC="1"
//          SEARCH_WISH="1" REMOVE_WISH_BUBBLE="1"/>

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCarry : public TimeEvent {
 public:
  explicit TimeEventCarry(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  void logNoJob(const std::wstring& why) const;

  std::wstring carrierName_;
  std::wstring goalName_;
  bool useSource_ = false;
  bool searchWish_ = false;
  bool removeWishBubble_ = false;
};

}  // namespace TimeManagement
