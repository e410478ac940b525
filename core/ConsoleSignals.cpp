#include "core/ConsoleSignals.h"

#include <core/TypedConsoleCommand.h>

namespace Zelvo {

void ConsoleSignals::execute(TypedConsoleCommand& line) {
  bool known = false;
  executeSignal.emit(line, known);
}

void ConsoleSignals::complete(const TypedConsoleCommand& line,
                              std::vector<std::wstring>& candidates) {
  completeSignal.emit(line, candidates);
}

ConsoleSignals& getConsoleSignals() {
  // Every receiver makes it before finishing its own construction, so it is
  // destroyed after all of them.
  static ConsoleSignals signals;
  return signals;
}

}  // namespace Zelvo
