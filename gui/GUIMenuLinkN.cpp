/*
 * Decides when a link fires and carries out the common actions. load turns the XML node into
 * names, masks and key combinations; on a key or click the trigger methods compare these with the
 * event and then ask canTrigger about menus and mouse. execute is a separate call, which the
 * manager makes after it has asked all gathered links. Menus, events and windows are kept as names
 * and looked up at each use, so they may be created after the link was loaded.
 */
#include "gui/GUIMenuLinkN.h"

#include <core/XMLNodeReading.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuEditLabelN.h>
#include <gui/GUIMenuEventN.h>
#include <gui/GUIMenuLinkKinds.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUIMenuNodes.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>

namespace Zelvo {

namespace {

bool anyActive(const std::vector<GUIMenuN*>& menus) {
  for (const GUIMenuN* menu : menus) {
    if (menu->isActive()) {
      return true;
    }
  }
  return false;
}

// True for an empty list, while anyActive is false for one; a link without menu conditions
// therefore passes both tests.
bool allActive(const std::vector<GUIMenuN*>& menus) {
  for (const GUIMenuN* menu : menus) {
    if (!menu->isActive()) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The caller gets a new, unloaded link and must call load on it and release it in the end.
GUIMenuLinkN* GUIMenuLinkN::create(const GUIMenuContext& context, const XMLNode& node) {
  const XMLAttribute* type = node.getAttribute(L"TYPE");
  const std::wstring kind = type ? type->getValue() : L"";
  if (kind == L"CREATE_CLICK") {
    return new GUIMenuCreateClickN(context);
  }
  if (kind == L"UNDO") {
    return new GUIMenuLinkNUndo(context);
  }
  if (kind == L"EDIT_LABEL") {
    return new GUIMenuEditLabelN(context);
  }
  if (kind == L"BLENDGOAL") {
    return new GUIMenuBlendToGoalsN(context);
  }
  if (kind == L"COMBINATION") {
    return new GUIMenuCombinationN(context);
  }
  return new GUIMenuLinkN(context);
}

TastaturLayout* GUIMenuLinkN::activeLayout() const {
  return context_.layouts.getActiveLayout();
}

// Resolved anew at each key event, so a changed label text changes the key without loading again:
// a label showing "W" stands for the key that has W in the active layout. Fails without a label, a
// layout or any text.
bool GUIMenuLinkN::keyOfWindow(const std::wstring& name, unsigned char& out) const {
  GUILabel* label = menuLabelOf(context_.gui.findWindow(name));
  TastaturLayout* layout = activeLayout();
  if (!label || !layout) {
    return false;
  }
  const std::wstring text = label->getText();
  return !text.empty() && layout->findScancode(text[0], out);
}

GUIMenuLinkN::KeyCombo GUIMenuLinkN::readCombo(const XMLNode& node) const {
  KeyCombo combo;
  TastaturLayout* layout = activeLayout();
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    const std::wstring& name = node.getProperty(i)->getValue();
    unsigned char code = 0;
    // A name the active layout knows becomes a fixed scan code, which a later change of layout
    // does not alter. Any other name, or every name when no layout is active, is taken as a window
    // name.
    if (layout && layout->findKeyByName(name, code)) {
      combo.scanCodes.push_back(code);
    } else {
      combo.keyWindows.push_back(name);
    }
  }
  return combo;
}

// Names without a menu are left out, so a required menu that does not exist does not hold the link
// back.
std::vector<GUIMenuN*> GUIMenuLinkN::existingMenus(const std::vector<std::wstring>& names) const {
  std::vector<GUIMenuN*> menus;
  for (const std::wstring& name : names) {
    if (GUIMenuN* menu = context_.menus.findMenu(name)) {
      menus.push_back(menu);
    }
  }
  return menus;
}

void GUIMenuLinkN::load(const XMLNode* node) {
  NamedObject::load(node);
  if (!node) {
    return;
  }
  readAttribute(*node, L"BREAK_AFTER_AKTION", breakAfterAction_);
  readAttribute(*node, L"PRIORITY", priority_);
  readAttribute(*node, L"CONTINUOUS_KEY_TRIGGER", continuousKeyTrigger_);
  requiredMenus_ = readMenuNames(*node, L"CAN_TRIGGER_IF_ACTIVE");
  // The same key is read twice, as menu names and as an id mask; canTrigger demands that both
  // conditions hold.
  requiredMask_ = readMenuMask(*node, L"CAN_TRIGGER_IF_ACTIVE", 0);
  forbiddenMenus_ = readMenuNames(*node, L"CANT_TRIGGER_IF_ACTIVE");
  forbiddenMask_ = readMenuMask(*node, L"CANT_TRIGGER_IF_ACTIVE", 0);
  if (const XMLNode* keys = node->getChild(L"TRIGGER_KEYS")) {
    for (const XMLNode& combo : childrenNamed(*keys, L"TRIGGER_KEYCOMBO")) {
      keyCombos_.push_back(readCombo(combo));
    }
  }
  leftClickIds_ = readMenuNames(*node, L"TRIGGER_WINDOW_LCLICK");
  rightClickIds_ = readMenuNames(*node, L"TRIGGER_WINDOW_RCLICK");
  menusToActivate_ = readMenuNames(*node, L"ACTIVATE_MENUS");
  eventsToCall_ = readMenuNames(*node, L"CALL_EVENTS");
  mouseOverWindows_ = readMenuNames(*node, L"MOUSE_OVER");
}

bool GUIMenuLinkN::combinationFires(const KeyCombo& combo, KeyState& keys) const {
  std::vector<unsigned char> list = combo.scanCodes;
  for (const std::wstring& window : combo.keyWindows) {
    unsigned char code = 0;
    // A window that names no key is left out, so the combination is then tested with the remaining
    // keys.
    if (keyOfWindow(window, code)) {
      list.push_back(code);
    }
  }
  if (!keys.isKeyComboDown(list, true, false)) {
    return false;
  }
  // The combination being down is not enough: one of its keys must count as newly pressed, unless
  // continuous triggering is on. This keeps a held combination from firing at every repeat.
  return continuousKeyTrigger_ || keys.countPressedKeys(list, false) > 0;
}

bool GUIMenuLinkN::onKey(KeyState& keys, const unsigned char& scanCode) {
  (void)scanCode;  // the whole keyboard state decides
  for (const KeyCombo& combo : keyCombos_) {
    if (combinationFires(combo, keys)) {
      // The conditions do not depend on which combination fired, so the first one settles the
      // answer and the rest need no test.
      return canTrigger();
    }
  }
  return false;
}

bool GUIMenuLinkN::clickMatches(const std::vector<std::wstring>& ids, GUIWindow& window) {
  for (const std::wstring& id : ids) {
    if (id == window.getUserID()) {
      return canTrigger();
    }
  }
  return false;
}

bool GUIMenuLinkN::onLeftClick(GUIWindow& window) {
  return clickMatches(leftClickIds_, window);
}

bool GUIMenuLinkN::onRightClick(GUIWindow& window) {
  return clickMatches(rightClickIds_, window);
}

bool GUIMenuLinkN::canTrigger() {
  GUIMenuManagerN& manager = context_.menus;
  if (!allActive(existingMenus(requiredMenus_)) || anyActive(existingMenus(forbiddenMenus_))) {
    return false;
  }
  // A mask selects each menu whose id shares a bit with it. A required mask of 3 with menu ids 1,
  // 2 and 4 demands that menus 1 and 2 are active. Mask 0 selects no menu, so both tests pass.
  if (!allActive(manager.getMenusByIdMask(requiredMask_)) ||
      anyActive(manager.getMenusByIdMask(forbiddenMask_))) {
    return false;
  }
  if (mouseOverWindows_.empty()) {
    return true;
  }
  for (const std::wstring& name : mouseOverWindows_) {
    GUIWindow* window = context_.gui.findWindow(name);
    // One listed window under the mouse is enough, and a missing window counts as not under it; if
    // none of the listed windows exists, the link cannot trigger.
    if (window && window->getInputState().mouseOver) {
      return true;
    }
  }
  return false;
}

bool GUIMenuLinkN::execute() {
  // The first name is activated last, so that it becomes the current menu.
  GUIMenuManagerN& manager = context_.menus;
  for (auto name = menusToActivate_.rbegin(); name != menusToActivate_.rend(); ++name) {
    if (GUIMenuN* menu = manager.findMenu(*name)) {
      // For the names A and B this activates B and then A, so both can enter the history, with A
      // as the newer entry. The negative time selects each menu's own speed.
      manager.activateMenu(menu, -1.0);
    }
  }
  // Called after the menus have changed, so a handler already sees the new current menu.
  callEvents();
  return breakAfterAction_;
}

void GUIMenuLinkN::callEvents() {
  for (const std::wstring& name : eventsToCall_) {
    if (GUIMenuEventN* event = context_.menus.findEvent(name)) {
      event->called.emit(*this);
    }
  }
}

}  // namespace Zelvo
