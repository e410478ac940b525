/*
 * Keeps only the element names and looks each one up again on every execution, so the event holds
 * no pointer to an element that has since been released or replaced.
 */
#include "game/script/TimeEventUpdateGUIs.h"

#include <core/XMLNode.h>
#include <game/script/TimeGUI.h>
#include <game/script/TimeGUIManager.h>

namespace TimeManagement {

TimeEventUpdateGUIs::TimeEventUpdateGUIs(const Zelvo::XMLNode& node)
    : TimeEvent(node), elements_(readChildNames(node, L"GUIS")) {}

bool TimeEventUpdateGUIs::execute(const TimeEventParams&) {
  for (const std::wstring& name : elements_) {
    if (TimeGUI* element = TimeGUIManager::getInstance()->findGUI(name)) {
      element->refresh();
    }
  }
  return true;
}

}  // namespace TimeManagement
