#pragma once
// "CALL_EVENT_ON_SUBS": calls the event "EVENT" once for each direct
// sub-object of each target, with a bundle whose source and "PARAM_0" are
// the sub-object. With a child "USE_LIST" only the sub-objects it names are
// called (an empty list calls none); those "IGNORE_LIST" names never are.

#include <optional>
#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCallEventOnSubObjects : public TimeEvent {
 public:
  explicit TimeEventCallEventOnSubObjects(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  bool isCalled(const std::wstring& name) const;

  std::wstring event_;
  std::optional<std::vector<std::wstring>> useList_;
  std::optional<std::vector<std::wstring>> ignoreList_;
};

}  // namespace TimeManagement
