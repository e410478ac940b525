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
    // The prefix, then the text where it lies: a long text is not copied.
    std::wstring prefix;
    if (indent && nesting_ > 0) {
      prefix.assign(static_cast<std::size_t>(nesting_), L'\t');
    }
    if (type == LogType::Error) {
      prefix += L"ERROR ";
    }
    file_.sputn(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    file_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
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
