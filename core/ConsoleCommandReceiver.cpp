/*
 * Matches a line against commands filed under their lower-case names and runs the handler stored
 * under the same name. Two maps work together: one owns the commands, the other holds handler and
 * completion for those that came as table rows. A command filed directly has no handler here and
 * relies on an override or on its executed signal. The constructor joins both console signals,
 * after which execution and completion arrive through the slots.
 */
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

void ConsoleCommandReceiver::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  const auto found = rows_.find(command.getLowerName());
  if (found != rows_.end()) {
    found->second.handler(line);
  }
}

void ConsoleCommandReceiver::completeArguments(const TypedConsoleCommand& line,
                                               std::vector<std::wstring>& completions) {
  const auto found = rows_.find(line.getLowerName());
  if (found != rows_.end() && found->second.completion) {
    found->second.completion(line, completions);
  }
}

void ConsoleCommandReceiver::addCommand(ConsoleCommand* command) {
  std::unique_ptr<ConsoleCommand> owned(command);
  if (owned) {
    // Leaves `owned` alone, and so deletes it, when the name is taken.
    commands.try_emplace(owned->getLowerName(), std::move(owned));
  }
}

ConsoleCommand& ConsoleCommandReceiver::addRow(ConsoleCommand* command, Row row) {
  // A copy, since a taken name makes addCommand delete the command together with the string
  // referred to here.
  const std::wstring lowerName = command->getLowerName();
  // The row goes with its command: when the name is taken, addCommand
  // deletes the command and the row is left out.
  const bool taken = commands.contains(lowerName);
  addCommand(command);
  if (!taken) {
    rows_.emplace(lowerName, std::move(row));
  }
  return *commands.at(lowerName);
}

void ConsoleCommandReceiver::onExecute(TypedConsoleCommand& line, bool& known) {
  const auto found = commands.find(line.getLowerName());
  if (found == commands.end()) {
    return;
  }
  // Set before the arguments are counted, so a line answered with the usage text counts as known
  // too.
  known = true;
  ConsoleCommand& command = *found->second;
  if (line.getArgCount() < command.getArgumentCount()) {
    line.setAnswer(command.getUsage());
    return;
  }
  command.executed.emit(command, line);
  onCommand(command, line);
}

void ConsoleCommandReceiver::onComplete(const TypedConsoleCommand& line,
                                        std::vector<std::wstring>& candidates) {
  const std::wstring& typed = line.getLowerName();
  for (const auto& [lowerName, command] : commands) {
    if (!lowerName.starts_with(typed)) {
      continue;
    }
    // A longer name is offered just while no argument is typed: "ex_s" brings up EX_speed and
    // EX_stop, "ex_s 1" neither.
    if (lowerName != typed) {
      if (line.getArgCount() == 0) {
        candidates.push_back(command->getName());
      }
      continue;
    }
    std::vector<std::wstring> completions;
    completeArguments(line, completions);
    for (const std::wstring& completion : completions) {
      candidates.push_back(command->getName() + L' ' + completion);
    }
  }
}

}  // namespace Zelvo
