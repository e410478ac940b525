#pragma once
// The one pair of signals through which the console reaches every command
// receiver: one asks them to execute a line, the other to offer completions.
// Each ConsoleCommandReceiver connects itself in its constructor, so receivers
// built earlier are asked earlier.
//
// The pair is made on first use, also during static initialisation (a static
// receiver registers commands before main), and lives until program exit.

#include <string>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {

class TypedConsoleCommand;

class ConsoleSignals {
 public:
  ConsoleSignals() = default;
  ConsoleSignals(const ConsoleSignals&) = delete;
  ConsoleSignals& operator=(const ConsoleSignals&) = delete;

  // Offers the line to every receiver. The outcome is in the line's answer:
  // the caller presets it, and a line no receiver knows keeps the preset.
  void execute(TypedConsoleCommand& line);
  // Every receiver appends its candidates for the line to `candidates`.
  void complete(const TypedConsoleCommand& line, std::vector<std::wstring>& candidates);

  // The flag tells the receivers that one of them knew the command.
  sigslot::signal2<TypedConsoleCommand&, bool&> executeSignal;
  sigslot::signal2<const TypedConsoleCommand&, std::vector<std::wstring>&> completeSignal;
};

// The process-wide pair, made on the first call.
ConsoleSignals& getConsoleSignals();

}  // namespace Zelvo
