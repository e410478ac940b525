/*
 * Turns key presses into text edits in two steps: onKey checks and stores the key, and execute
 * later applies it to the labels found by name. The split fits the menu manager, which asks all
 * gathered links about a key before it runs any action. clearPending_ ties the parts together:
 * load and onMenuActivated arm it, edit reads it to drop the old text, execute ends it, and update
 * uses it to decide whether the cursor shows.
 */
#include "gui/GUIMenuEditLabelN.h"

#include <core/XMLNodeReading.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuNodes.h>
#include <gui/GUISystem.h>
#include <input/TastaturLayout.h>
#include <platform/win32/Keyboard.h>

namespace Zelvo {

namespace {

bool isTypingKey(int type) {
  return type == TastaturLayout::KT_LETTER || type == TastaturLayout::KT_NUMBER ||
         type == TastaturLayout::KT_SONDER;
}

// Leaves out as it was when the attribute is missing or empty, so the default cursor characters
// survive; of a longer value just the first character counts.
void readFirstChar(const XMLNode& node, const wchar_t* key, wchar_t& out) {
  const XMLAttribute* a = node.getAttribute(key);
  if (a && !a->getValue().empty()) {
    out = a->getValue()[0];
  }
}

}  // namespace

void GUIMenuEditLabelN::load(const XMLNode* node) {
  GUIMenuLinkN::load(node);
  if (!node) {
    return;
  }
  readAttribute(*node, L"MAX_LENGTH", maxLength_);
  if (readAttribute(*node, L"FIRST_CLEAR", firstClear_)) {
    clearPending_ = firstClear_;
  }
  readAttribute(*node, L"RESET_CLEAR", resetClear_);
  labelNames_ = readMenuNames(*node, L"LABELS");
  readAttribute(*node, L"SHOW_CURSOR", showCursor_);
  readAttribute(*node, L"SHOW_CURSOR_IF_NOT_CLEARED", showCursorIfNotCleared_);
  if (readAttribute(*node, L"CURSOR_BLINK_FREQ", blinkInterval_)) {
    // Restarted with the new interval, otherwise the first blink would still wait for the default
    // 0.25 seconds.
    blinkCountdown_ = blinkInterval_;
  }
  readFirstChar(*node, L"CURSOR_ON", cursorOn_);
  readFirstChar(*node, L"CURSOR_OFF", cursorOff_);
}

bool GUIMenuEditLabelN::onKey(KeyState& keys, const unsigned char& scanCode) {
  if (!canTrigger()) {
    return false;
  }
  const TastaturLayout* layout = activeLayout();
  if (!layout) {
    return false;
  }
  const int type = layout->getKeyType(scanCode);
  // The last test lets through a key outside the typing classes if the system's layout types a
  // character with it. A refused key returns before the fields below are set, so the last accepted
  // key stays stored.
  if (!isTypingKey(type) && type != TastaturLayout::KT_BACKSPACE &&
      !platform::win32::charTypedBy(scanCode)) {
    return false;
  }
  lastScanCode_ = scanCode;
  lastKeys_ = &keys;
  return true;
}

std::vector<GUILabel*> GUIMenuEditLabelN::findLabels() const {
  std::vector<GUILabel*> labels;
  for (const std::wstring& name : labelNames_) {
    if (GUILabel* label = menuLabelOf(context().gui.findWindow(name))) {
      labels.push_back(label);
    }
  }
  return labels;
}

// The table's character for the key; one the system's layout typed that no
// key of the table has (an accented letter, a layout without a table)
// comes through as typed.
wchar_t GUIMenuEditLabelN::typedChar() const {
  const TastaturLayout* layout = activeLayout();
  wchar_t c = 0;
  if (layout) {
    layout->getChar(lastScanCode_, c, lastKeys_);
  }
  const wchar_t typed = platform::win32::charTypedBy(lastScanCode_);
  unsigned char anyKey = 0;
  // The table wins whenever it knows the typed character on some key. If the table gives z where
  // the system types y, and y is in the table, z is returned; an é found on no key of the table is
  // returned as é.
  if (typed && typed != c && !(layout && layout->findScancode(typed, anyKey))) {
    return typed;
  }
  return c;
}

void GUIMenuEditLabelN::edit(GUILabel& label, int keyType) const {
  // With a clear pending the edit starts from empty text, so a backspace then empties the label
  // instead of removing one character. With a maximum of 3, typing d after "abc" changes nothing,
  // but with the clear pending it gives "d".
  std::wstring text = clearPending_ ? std::wstring() : label.getText();
  const wchar_t c = keyType == TastaturLayout::KT_BACKSPACE ? 0 : typedChar();
  if (c) {
    if (text.size() < maxLength_ && c != L'%') {
      text.push_back(c);
    }
  } else if (keyType == TastaturLayout::KT_BACKSPACE && !text.empty()) {
    text.pop_back();
  }
  label.setText(text);
}

bool GUIMenuEditLabelN::execute() {
  // Run by a click before any key was taken: there is nothing to apply.
  const TastaturLayout* layout = activeLayout();
  if (!lastKeys_ || !layout) {
    return getBreakAfterAction();
  }
  const int type = layout->getKeyType(lastScanCode_);
  for (GUILabel* label : findLabels()) {
    edit(*label, type);
  }
  // Reset after the loop because edit reads it for each label; reset inside, just the first label
  // would lose its old text.
  clearPending_ = false;
  return getBreakAfterAction();
}

void GUIMenuEditLabelN::onMenuActivated() {
  if (resetClear_) {
    clearPending_ = firstClear_;
  }
}

void GUIMenuEditLabelN::update(const double& dt) {
  if (!showCursor_ || !canTrigger()) {
    return;
  }
  blinkCountdown_ -= dt;
  if (blinkCountdown_ > 0.0) {
    return;
  }
  // Set to the full interval, not increased by it, so one call toggles at most once however large
  // dt is. At 0.25 with steps of 0.1 the third call toggles, and the overshoot of 0.05 is dropped.
  blinkCountdown_ = blinkInterval_;
  cursorPhase_ = !cursorPhase_;
  const bool shown = !clearPending_ || showCursorIfNotCleared_;
  for (GUILabel* label : findLabels()) {
    label->setCursorShown(shown);
    label->setCursorChar(cursorPhase_ ? cursorOn_ : cursorOff_);
    label->setCursorPos(-1);
  }
}

}  // namespace Zelvo
