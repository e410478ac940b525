#pragma once
// "ADDREMOVE": attaches a level object to the bundle's source as its
// sub-object ("REMOVE" 1: detaches it). The child is the level object
// "OBJECT", or without that key the bundle's object "PARAM"; "REVERSE" 1
// swaps parent and child. Nothing happens unless both exist.

#include <optional>
#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventAddRem : public TimeEvent {
 public:
  explicit TimeEventAddRem(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  bool remove_ = false;
  bool reverse_ = false;
  std::optional<std::wstring> object_;
};

}  // namespace TimeManagement
