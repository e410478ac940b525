#pragma once
// An event script of a user at the keyboard and mouse: typing goes key by
// key through the active (US) keyboard layout, the console is opened with
// its key and each line executed with Enter; the mouse clicks and drags at
// points of the screen.

#include <string>
#include <utility>

#include <platform/backend/ScanCodes.h>

namespace e2e_test {

// The key that types `c` on the US layout, and whether Shift goes with it.
inline std::pair<int, bool> keyOf(char c) {
  static const std::string kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int kFirst[] = {DIK_1, DIK_Q, DIK_A, DIK_Z};
  const bool upper = c >= 'A' && c <= 'Z';
  const char plain = upper ? static_cast<char>(c - 'A' + 'a') : c;
  for (int row = 0; row < 4; ++row) {
    const std::size_t at = kRows[row].find(plain);
    if (at != std::string::npos) {
      return {kFirst[row] + static_cast<int>(at), upper};
    }
  }
  switch (c) {
    case '_':
      return {DIK_MINUS, true};
    case '-':
      return {DIK_MINUS, false};
    case '.':
      return {DIK_PERIOD, false};
    case '\\':
      return {DIK_BACKSLASH, false};
    default:
      return {DIK_SPACE, false};
  }
}

// Each key goes down and up in one step, so that however long a pass takes
// on a busy machine the key never repeats; a modifier (Shift where the
// character needs it) goes down a step before and up a step after.
class TypingScript {
 public:
  TypingScript& wait(const std::string& menu) { return line("wait " + menu).pause(30); }
  TypingScript& key(int scanCode) {
    text_ += std::to_string(step_) + " keydown " + std::to_string(scanCode) + "\n";
    return line("keyup " + std::to_string(scanCode));
  }
  TypingScript& chord(int modifier, int scanCode) {
    line("keydown " + std::to_string(modifier));
    key(scanCode);
    return line("keyup " + std::to_string(modifier));
  }
  TypingScript& type(const std::string& text) {
    for (const char c : text) {
      const auto [scanCode, shift] = keyOf(c);
      if (shift) {
        chord(DIK_LSHIFT, scanCode);
      } else {
        key(scanCode);
      }
    }
    return *this;
  }
  TypingScript& command(const std::string& text) { return type(text).key(DIK_RETURN); }
  // The button goes down two steps after the move and up in the same step;
  // a drag moves two steps after the press and lets go two steps later.
  TypingScript& click(int x, int y) {
    return line("click " + std::to_string(x) + " " + std::to_string(y)).pause(kMouseSteps);
  }
  TypingScript& drag(int x, int y, int dx, int dy) {
    return line("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(dx) +
                " " + std::to_string(dy))
        .pause(kMouseSteps);
  }
  TypingScript& close() { return line("close"); }
  const std::string& text() const { return text_; }

 private:
  // Steps a click or a drag takes, with room to spare.
  static constexpr int kMouseSteps = 10;

  TypingScript& line(const std::string& what) {
    text_ += std::to_string(step_) + " " + what + "\n";
    return pause(1);
  }
  TypingScript& pause(int steps) {
    step_ += steps;
    return *this;
  }

  int step_ = 1;
  std::string text_;
};

}  // namespace e2e_test
