#pragma once
// The bracket of a logged method: writes the method's qualified name as its
// entry line (information, LogLevel::Detail unless another level is given)
// and logs everything until the end of the scope one level deeper. Works
// with a module log and with the program-wide log.
//
//   Zelvo::LogScope scope(Zelvo::moduleLog(Zelvo::LogModule::Engine), L"Zelvo::ZelvoEngine::init");
//
// Without a name the scope only nests the lines written inside it. leave()
// ends the bracket early, for the lines after it that belong to the caller's
// level.

#include <string>
#include <string_view>

#include <core/GlobalLogger.h>

namespace Zelvo {

template <class Logger>
class LogScope {
 public:
  explicit LogScope(Logger& log) : log_(log) { log_.indent(); }
  LogScope(Logger& log, std::wstring_view methodName, int level = LogLevel::Detail) : log_(log) {
    std::wstring line(methodName);
    line += L'\n';
    log_.write(level, LogType::Information, line, true);
    log_.indent();
  }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;
  ~LogScope() { leave(); }

  void leave() {
    if (open_) {
      log_.unindent();
    }
    open_ = false;
  }

 private:
  Logger& log_;
  bool open_ = true;
};

}  // namespace Zelvo
