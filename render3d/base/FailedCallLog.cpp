#include "render3d/base/FailedCallLog.h"

#include <string>

#include <core/LogModule.h>

namespace Zelvo {

void logFailedCall(const wchar_t* method, int line, const wchar_t* call) {
  std::wstring text = L" ";
  text += method;
  text += L" Line: " + std::to_wstring(line) + L" ";
  text += call;
  text += L" failed!\n";
  globalLog().write(LogLevel::Essential, LogType::Error, text);
}

}  // namespace Zelvo
