#pragma once
// Finding the windows of the game's menus by name, and hooking the
// receivers of the screens to them each time a menu opens.

#include <string>

#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

inline Zelvo::GUILabel* findLabel(const Zelvo::GUISystem& gui, const std::wstring& name) {
  return dynamic_cast<Zelvo::GUILabel*>(gui.findWindow(name));
}

// Connects `slot` to the goal-reached signal of the window of that name.
// Menus hook their windows anew at every activation, never twice.
template <class Receiver>
void hookGoalReached(const Zelvo::GUISystem& gui, const std::wstring& name, Receiver* receiver,
                     void (Receiver::*slot)(Zelvo::GUIWindow&, Zelvo::GUIAnimationsGoal&)) {
  if (Zelvo::GUIWindow* window = gui.findWindow(name)) {
    window->goalReached.disconnect(receiver);
    window->goalReached.connect(receiver, slot);
  }
}

}  // namespace TimeManagement
