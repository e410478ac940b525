#include "core/ConsoleCommandReceiver.h"

#include <utility>

#include <core/ConsoleSignals.h>

namespace Zelvo {

ConsoleCommandReceiver::ConsoleCommandReceiver() {
  ConsoleSignals& signals = getConsoleSignals();
  signals.completeSignal.connect(this, &ConsoleCommandReceiver::onComplete);
  signals.executeSignal.connect(this, &ConsoleCommandReceiver::onExecute);
}

ConsoleCommandReceiver::~ConsoleCommandReceiver() = default;

ConsoleCommand& ConsoleCommandReceiver::registerCommand(std::unique_ptr<ConsoleCommand> command,
                                                        Handler handler, Completion completion) {
  const std::wstring lowerName = command->getLowerName();
  // A name taken here keeps its first registration; this one is deleted.
  const auto entry = commands_.try_emplace(
      lowerName, Registered{std::move(command), std::move(handler), std::move(completion)});
  return *entry.first->second.command;
}

void ConsoleCommandReceiver::onExecute(TypedConsoleCommand& line, bool& known) {
  const auto found = commands_.find(line.getLowerName());
  if (found == commands_.end()) {
    return;
  }
  known = true;
  Registered& registered = found->second;
  ConsoleCommand& command = *registered.command;
  if (line.getArgCount() < command.getArgumentCount()) {
    line.setAnswer(command.getUsage());
    return;
  }
  command.executed.emit(command, line);
  registered.handler(line);
}

void ConsoleCommandReceiver::onComplete(const TypedConsoleCommand& line,
                                        std::vector<std::wstring>& candidates) {
  const std::wstring& typed = line.getLowerName();
  for (const auto& [lowerName, registered] : commands_) {
    if (!lowerName.starts_with(typed)) {
      continue;
    }
    const std::wstring& name = registered.command->getName();
    if (lowerName != typed) {
      if (line.getArgCount() == 0) {
        candidates.push_back(name);
      }
      continue;
    }
    if (!registered.completion) {
      continue;
    }
    std::vector<std::wstring> completions;
    registered.completion(line, completions);
    for (const std::wstring& completion : completions) {
      candidates.push_back(name + L' ' + completion);
    }
  }
}

}  // namespace Zelvo
