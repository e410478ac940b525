#include "core/ModuleLogger.h"

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <platform/win32/Utf8.h>

namespace Zelvo {

ModuleLogger::ModuleLogger(const std::wstring& fileName, bool forward)
    : fileName_(fileName), forward_(forward) {
  reopen();
}

bool ModuleLogger::reopen() {
  return file_.open("logs/" + platform::win32::toUtf8(fileName_));
}

void ModuleLogger::write(int level, int type, std::wstring_view text, bool indent) {
  if (logEnableCount() <= 0) {
    return;
  }
  if (level >= threshold_) {
    std::wstring line;
    if (indent && nesting_ > 0) {
      line.assign(static_cast<std::size_t>(nesting_), L'\t');
    }
    if (type == LogType::Error) {
      line += L"ERROR ";
    }
    line += text;
    file_.sputn(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushed per message so that the log is complete even after a crash.
    file_.pubsync();
  }
  if (forward_) {
    globalLog().write(level, type, text, indent);
  }
}

void ModuleLogger::indent() {
  ++nesting_;
  if (forward_) {
    globalLog().indent();
  }
}

void ModuleLogger::unindent() {
  --nesting_;
  if (forward_) {
    globalLog().unindent();
  }
}

}  // namespace Zelvo
