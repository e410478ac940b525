#include "core/LogConsole.h"

#include <string>
#include <unistd.h>

#include <platform/win32/Utf8.h>

namespace Zelvo {
namespace {

// Trivially destructible and constant-initialised, so every logger can use it
// from the first static initialiser to the last static destructor.
constinit LogConsole processConsole;

// Console attributes keep blue, green and red in bits 0, 1 and 2 and
// brightness in bit 3; ANSI colours keep red, green and blue in that order.
std::string ansiColour(int attribute) {
  const int rgb = ((attribute & 4) ? 1 : 0) | (attribute & 2) | ((attribute & 1) ? 4 : 0);
  const int base = (attribute & 8) ? 90 : 30;
  return "\x1b[" + std::to_string(base + rgb) + "m";
}

}  // namespace

LogConsole& LogConsole::instance() {
  return processConsole;
}

bool LogConsole::allocate() {
  if (allocated_) {
    return false;
  }
  allocated_ = true;
  visible_ = true;
  colours_ = ::isatty(STDERR_FILENO) == 1;
  attribute_ = kGrey;
  shownAttribute_ = -1;
  return true;
}

void LogConsole::deallocate() {
  // Leave the terminal in its own colours.
  if (allocated_ && colours_ && !capture_ && shownAttribute_ != -1) {
    emit("\x1b[0m");
  }
  allocated_ = false;
  visible_ = false;
}

void LogConsole::show(bool visible) {
  visible_ = visible;
}

void LogConsole::setTextAttribute(int attribute) {
  attribute_ = attribute;
}

bool LogConsole::write(std::wstring_view text) {
  if (!allocated_) {
    return false;
  }
  if (!visible_ || text.empty()) {
    return true;
  }
  if (capture_) {
    capture_->append(text);
    return true;
  }
  if (colours_ && attribute_ != shownAttribute_) {
    emit(ansiColour(attribute_));
    shownAttribute_ = attribute_;
  }
  emit(platform::win32::toUtf8(text));
  return true;
}

void LogConsole::emit(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace Zelvo
