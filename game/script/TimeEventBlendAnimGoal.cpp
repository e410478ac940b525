/*
 * Looks the window up by name on every run, so it need not exist yet when the event is built, and
 * hands it the goal and the speed. The call's parameters play no part.
 */
#include "game/script/TimeEventBlendAnimGoal.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

TimeEventBlendAnimGoal::TimeEventBlendAnimGoal(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"WINDOW", window_);
  readAttribute(node, L"GOAL", goal_);
  readAttribute(node, L"SPEED", speed_);
}

bool TimeEventBlendAnimGoal::execute(const TimeEventParams&) {
  if (Zelvo::GUIWindow* window = Zelvo::GUISystem::getInstance()->findWindow(window_)) {
    window->blendToGoal(goal_, speed_);
  }
  return true;
}

}  // namespace TimeManagement
