#pragma once
// The platform layer's own log: one line to stderr per failure or notice that
// a caller cannot see in a result. The engine's log files are not reachable
// from down here.

#include <string_view>

namespace platform::backend {

void logLine(std::string_view line);

}  // namespace platform::backend
