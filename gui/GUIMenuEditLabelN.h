#pragma once
// The menu link through which the player types into labels ("TYPE"
// "EDIT_LABEL"): every typed letter, digit, special character or backspace
// triggers it while its conditions hold; it appends that key's character
// in the active keyboard layout to each of its labels, or removes their
// last character, and blinks a text cursor in them while its menu is
// active.
//
// "FIRST_CLEAR" makes the first key replace the old text; with
// "RESET_CLEAR" that is armed again each time a menu holding the link is
// activated. The percent sign is never typed: texts may be used as
// formats.

#include <cstdint>
#include <string>
#include <vector>

#include <gui/GUIMenuLinkN.h>

namespace Zelvo {

class GUILabel;

class GUIMenuEditLabelN : public GUIMenuLinkN {
 public:
  using GUIMenuLinkN::GUIMenuLinkN;
  void load(const XMLNode* node) override;
  // Keys of the classes letter, number, special and backspace, remembered
  // with the keyboard for execute(); the key combinations do not count.
  bool onKey(KeyState& keys, const unsigned char& scanCode) override;
  // Applies the remembered key to every label; before any key it changes
  // nothing.
  bool execute() override;
  void onMenuActivated() override;
  // Blinks the cursor every "CURSOR_BLINK_FREQ" seconds.
  void update(const double& dt) override;

 private:
  // The labels of the label names that exist now.
  std::vector<GUILabel*> findLabels() const;
  void edit(GUILabel& label, int keyType) const;
  wchar_t typedChar() const;

  std::vector<std::wstring> labelNames_;
  unsigned char lastScanCode_ = 0;
  std::uint32_t maxLength_ = 0xFFFFFFFFu;
  KeyState* lastKeys_ = nullptr;  // the input interface's own record
  bool clearPending_ = false;
  bool firstClear_ = false;
  bool resetClear_ = false;
  double blinkCountdown_ = 0.25;
  double blinkInterval_ = 0.25;
  bool cursorPhase_ = false;
  bool showCursor_ = false;
  wchar_t cursorOn_ = L'_';
  wchar_t cursorOff_ = L' ';
  bool showCursorIfNotCleared_ = false;
};

}  // namespace Zelvo
