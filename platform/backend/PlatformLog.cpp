#include "platform/backend/PlatformLog.h"

#include <cstdio>
#include <string>

namespace platform::backend {

void logLine(std::string_view line) {
  // One write per line so that lines of several threads do not interleave.
  const std::string text = "[platform] " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace platform::backend
