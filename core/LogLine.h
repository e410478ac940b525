#pragma once
// Writes one message made of several pieces, ended by a line feed, to a
// module log or the program-wide one. The pieces are joined only while logging is switched on, so
// that code which logs per node or per entry costs little when it is off.
//
//   logLine(moduleLog(LogModule::File), LogLevel::Normal, LogType::Error, {L" File not found ",
//   path});

#include <initializer_list>
#include <string>
#include <string_view>

#include <core/LogModule.h>

namespace Zelvo {

// `Log` is a ModuleLogger or the GlobalLogger of globalLog().
template <class Log>
void logLine(Log& log, int level, int type, std::initializer_list<std::wstring_view> pieces) {
  if (logEnableCount() <= 0) {
    return;
  }
  std::wstring line;
  for (const std::wstring_view piece : pieces) {
    line += piece;
  }
  line += L'\n';
  log.write(level, type, line);
}

}  // namespace Zelvo
