/*
 * Reads a list of menu actions from XML once and replays the whole list on every execution. An
 * attribute that could not be read stays an empty optional, and that alone decides whether its
 * step runs.
 */
#include "game/script/TimeEventTriggerMenu.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <gui/GUIMenuLinkN.h>
#include <gui/GUIMenuManagerN.h>

namespace TimeManagement {

namespace {

// The blend time that makes a menu use its own speed.
constexpr double kMenuSpeed = -1.0;

template <class T>
std::optional<T> readOptional(const Zelvo::XMLNode& node, const std::wstring& key) {
  T value{};
  // The empty result keeps a missing attribute apart from one given as 0 or as an empty text,
  // which still counts as given.
  if (!readAttribute(node, key, value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

TimeEventTriggerMenu::MenuTrigger::MenuTrigger(const Zelvo::XMLNode& node)
    : menu(readOptional<std::wstring>(node, L"MENU")),
      undoSteps(readOptional<int>(node, L"UNDO_STEP")),
      link(readOptional<std::wstring>(node, L"LINK")) {}

void TimeEventTriggerMenu::MenuTrigger::run() const {
  Zelvo::GUIMenuManagerN& menus = *Zelvo::GUIMenuManagerN::getInstance();
  if (menu) {
    menus.activateMenu(*menu, kMenuSpeed);
  }
  if (undoSteps) {
    menus.undo(*undoSteps, kMenuSpeed);
  }
  if (link) {
    // A link the manager does not find is passed over, and the triggers after it still run.
    if (Zelvo::GUIMenuLinkN* found = menus.findLink(*link)) {
      found->execute();
    }
  }
}

TimeEventTriggerMenu::TimeEventTriggerMenu(const Zelvo::XMLNode& node) : TimeEvent(node) {
  for (const Zelvo::XMLNode& trigger : childrenNamed(node, L"TRIGGER")) {
    triggers_.emplace_back(trigger);
  }
}

bool TimeEventTriggerMenu::execute(const TimeEventParams&) {
  for (const MenuTrigger& trigger : triggers_) {
    trigger.run();
  }
  return true;
}

}  // namespace TimeManagement
