#pragma once
// "TRIGGER_MENU": runs its "TRIGGER" children in file order. Each may
// activate the menu "MENU", move "UNDO_STEP" steps through the menu history
// and run the menu link "LINK", in that order, each only when given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventTriggerMenu : public TimeEvent {
 public:
  struct MenuTrigger {
    explicit MenuTrigger(const Zelvo::XMLNode& node);
    void run() const;

    std::optional<std::wstring> menu;
    std::optional<std::int32_t> undoSteps;
    std::optional<std::wstring> link;
  };

  explicit TimeEventTriggerMenu(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<MenuTrigger> triggers_;
};

}  // namespace TimeManagement
