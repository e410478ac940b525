/*
 * Joins method, line number and call text into one error line at level Essential of the global
 * log.
 */
#include "render3d/base/FailedCallLog.h"

#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>

namespace Zelvo {

void logFailedCall(const wchar_t* method, int line, const wchar_t* call) {
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {L" ", method, L" Line: ", std::to_wstring(line), L" ", call, L" failed!"});
}

}  // namespace Zelvo
