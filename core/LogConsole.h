#pragma once
// The log console. Linux has no console window to allocate, so the process's
// standard error stands in for it: it exists only after it was allocated,
// shown means written, hidden means dropped, and the console colours become
// ANSI colours when standard error is a terminal.

#include <string>
#include <string_view>

namespace Zelvo {

class LogConsole {
 public:
  // Text attributes of the console: the foreground colours the log uses.
  static constexpr int kRed = 4;
  static constexpr int kDarkYellow = 6;
  static constexpr int kGreen = 2;
  static constexpr int kGrey = 7;

  // The process's one console, absent until allocated.
  static LogConsole& instance();

  // False when the console exists already.
  bool allocate();
  // Frees the console; later writes are dropped until it is allocated again.
  void deallocate();
  bool exists() const { return allocated_; }

  // A new console is shown; hiding keeps it but drops what is written.
  void show(bool visible);
  bool isVisible() const { return allocated_ && visible_; }

  // Colour for the text written from now on.
  void setTextAttribute(int attribute);
  int textAttribute() const { return attribute_; }

  // False when there is no console. Hidden consoles swallow the text.
  bool write(std::wstring_view text);

  // Tests: shown text is appended here (without colour codes) in place of
  // standard error. Null restores standard error.
  void captureInto(std::wstring* target) { capture_ = target; }

 private:
  void emit(std::string_view bytes) const;

  bool allocated_ = false;
  bool visible_ = false;
  bool colours_ = false;  // standard error is a terminal
  int attribute_ = kGrey;
  int shownAttribute_ = -1;  // colour last sent to the terminal, -1 none
  std::wstring* capture_ = nullptr;
};

}  // namespace Zelvo
