#pragma once
// The base of every module that offers console commands. The module registers
// its commands in its constructor and carries them out in onCommand:
//
//   class Example : public Zelvo::ConsoleCommandReceiver {
//    public:
//     Example() {
//       addCommand(new Zelvo::ConsoleCommand(L"EX_speed", 1, L"EX_speed wert; setzt Tempo"));
//     }
//     void onCommand(Zelvo::ConsoleCommand& command, Zelvo::TypedConsoleCommand& line) override {
//       if (command.is(L"EX_speed")) {
//         speed_ = line.getArgFloat(0);
//         line.setAnswer(L"");
//       }
//     }
//   };
//
// Every receiver hears every executed line. The one that registered the
// line's command name answers it: with the command's usage text when fewer
// arguments than required were typed (more are allowed), otherwise through
// onCommand. Several receivers with the same command all answer, in the order
// they were built; the last answer stays.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <core/ConsoleCommand.h>
#include <core/TypedConsoleCommand.h>
#include <core/sigslot.h>

namespace Zelvo {

class ConsoleCommandReceiver : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // Connects to the process-wide console signals.
  ConsoleCommandReceiver();
  // Deletes the registered commands; the connections go with the base.
  ~ConsoleCommandReceiver() override;
  // Commands are owned and connections are per object: a receiver is not copied.
  ConsoleCommandReceiver(const ConsoleCommandReceiver&) = delete;
  ConsoleCommandReceiver& operator=(const ConsoleCommandReceiver&) = delete;

  // Runs `command`, which `line` names with enough arguments, and writes the
  // result into the line's answer. The default does nothing.
  virtual void onCommand(ConsoleCommand& command, TypedConsoleCommand& line);
  // Appends the argument completions for the command that `line` names
  // exactly; the console shows each after the name and a blank. The default
  // offers none.
  virtual void completeArguments(const TypedConsoleCommand& line,
                                 std::vector<std::wstring>& completions);

  // Takes ownership of a command made with new. A second command of a name
  // already registered here is deleted at once; the first one stays.
  void addCommand(ConsoleCommand* command);

  // The slots on the console signals. onExecute sets `known` when this
  // receiver has registered the line's command name.
  void onExecute(TypedConsoleCommand& line, bool& known);
  // Appends the registered names that begin with a partly typed name, or,
  // for a name typed whole, that name followed by each argument completion.
  // Once an argument is typed, only the whole name counts.
  void onComplete(const TypedConsoleCommand& line, std::vector<std::wstring>& candidates);

 private:
  // By lower-case name.
  std::unordered_map<std::wstring, std::unique_ptr<ConsoleCommand>> commands_;
};

}  // namespace Zelvo
