#pragma once
// The bracket of a logged method: writes the method's qualified name as its
// entry line (level 10, information) and logs everything until the end of
// the scope one level deeper.
//
//   Zelvo::LogScope scope(Zelvo::moduleLog(Zelvo::LogModule::Engine), L"Zelvo::ZelvoEngine::init");

#include <core/GlobalLogger.h>

#include <string>
#include <string_view>

namespace Zelvo {

template <class Logger>
class LogScope {
 public:
  LogScope(Logger& log, std::wstring_view methodName) : log_(log) {
    std::wstring line(methodName);
    line += L'\n';
    log_.write(10, LogType::Information, line, true);
    log_.indent();
  }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;
  ~LogScope() { log_.unindent(); }

 private:
  Logger& log_;
};

}  // namespace Zelvo
