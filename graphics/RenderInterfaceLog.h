#pragma once
// The device interface's log, "ZelvoRenderInterface.log", and the bracket of
// its logged operations: the operation's name as the first line, everything
// until the bracket ends one level deeper.

#include <core/LogModule.h>

#include <string>

namespace Zelvo::renderlog {

inline ModuleLogger& log() {
  return moduleLog(LogModule::RenderInterface);
}

// One line; the line feed is added here.
inline void line(int level, int type, const std::wstring& text) {
  log().write(level, type, text + L"\n");
}

class Scope {
 public:
  explicit Scope(const wchar_t* name, int level = 0) {
    line(level, LogType::Information, name);
    log().indent();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  ~Scope() { leave(); }

  // Ends the bracket early, for lines that belong to the caller's level.
  void leave() {
    if (open_)
      log().unindent();
    open_ = false;
  }

 private:
  bool open_ = true;
};

}  // namespace Zelvo::renderlog
