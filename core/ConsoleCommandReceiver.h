#pragma once
// The base of every module that offers console commands. A module writes
// each command once, as a row of one table (ConsoleCommandRow.h), and
// registers the table in its constructor:
//
//   // Example.h
//   class Example : public Zelvo::ConsoleCommandReceiver {
//    public:
//     Example();
//     float speed = 0.0f;
//   };
//
//   // Example.cpp
//   namespace {
//   void setSpeed(Example& example, Zelvo::TypedConsoleCommand& line) {
//     example.speed = line.getArgFloat(0);
//     line.setAnswer(L"");
//   }
//   void offerSpeeds(Example& /*example*/, const Zelvo::TypedConsoleCommand& /*line*/,
//                    std::vector<std::wstring>& completions) {
//     completions.insert(completions.end(), {L"1", L"10"});
//   }
//   const Zelvo::ConsoleCommandRow<Example> kCommands[] = {
//       {L"EX_speed", 1, L"EX_speed wert; setzt Tempo", &setSpeed, &offerSpeeds},
//       {L"EX_stop", 0, L"EX_stop; hält an",
//        [](Example& example, Zelvo::TypedConsoleCommand& line) {
//          example.speed = 0.0f;
//          line.setAnswer(L"");
//        }},
//   };
//   }  // namespace
//
//   Example::Example() { addCommands(kCommands); }
//
// The rows are built on the receiver's own interface, which a module may
// also use directly: addCommand files a command, and the virtual onCommand
// and completeArguments carry it out and complete its arguments. Their
// defaults run the command's row; an override takes their place:
//
//   Example() { addCommand(new Zelvo::ConsoleCommand(L"EX_speed", 1, L"EX_speed wert; ...")); }
//   void onCommand(Zelvo::ConsoleCommand& command, Zelvo::TypedConsoleCommand& line) override {
//     if (command.is(L"EX_speed")) { speed = line.getArgFloat(0); line.setAnswer(L""); }
//   }
//
// Every receiver hears every executed line. The one that registered the
// line's command name answers it: with the command's usage text when fewer
// arguments than required were typed (more are allowed), otherwise through
// onCommand. Several receivers with the same command all answer, in the
// order they were built; the last answer stays.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <core/ConsoleCommand.h>
#include <core/ConsoleCommandRow.h>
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
  // result into the line's answer: the command's row, if it has one here.
  virtual void onCommand(ConsoleCommand& command, TypedConsoleCommand& line);
  // Appends the argument completions for the command that `line` names
  // exactly; the console shows each after the name and a blank. The row of
  // that command offers them, if it has one here and offers any.
  virtual void completeArguments(const TypedConsoleCommand& line,
                                 std::vector<std::wstring>& completions);

  // Takes ownership of a command made with new (null is ignored). A second
  // command of a name already registered here is deleted at once; the first
  // one stays.
  void addCommand(ConsoleCommand* command);

  // The slots on the console signals. onExecute sets `known` when this
  // receiver has registered the line's command name.
  void onExecute(TypedConsoleCommand& line, bool& known);
  // Appends the registered names that begin with a partly typed name, or,
  // for a name typed whole, that name followed by each argument completion.
  // Once an argument is typed, only the whole name counts.
  void onComplete(const TypedConsoleCommand& line, std::vector<std::wstring>& candidates);

 protected:
  // Registers the rows of `Receiver`, the class being built, to be carried
  // out on it. A row whose name is already registered here is left out; the
  // first registration stays.
  template <class Receiver, std::size_t count>
  void addCommands(const ConsoleCommandRow<Receiver> (&rows)[count]);
  // Registers one row the same way; answers the command registered under
  // its name (the earlier one when the name was taken).
  template <class Receiver>
  ConsoleCommand& addCommand(const ConsoleCommandRow<Receiver>& row);

  // The registered commands by lower-case name; the receiver owns them.
  std::unordered_map<std::wstring, std::unique_ptr<ConsoleCommand>> commands;

 private:
  using Handler = std::function<void(TypedConsoleCommand& line)>;
  using Completion =
      std::function<void(const TypedConsoleCommand& line, std::vector<std::wstring>& completions)>;
  struct Row {
    Handler handler;
    Completion completion;  // empty when the command offers none
  };

  // Files `command` (made with new) through addCommand, with its row.
  ConsoleCommand& addRow(ConsoleCommand* command, Row row);

  // The rows of the commands registered from rows, by lower-case name.
  std::unordered_map<std::wstring, Row> rows_;
};

template <class Receiver, std::size_t count>
void ConsoleCommandReceiver::addCommands(const ConsoleCommandRow<Receiver> (&rows)[count]) {
  for (const ConsoleCommandRow<Receiver>& row : rows) {
    addCommand(row);
  }
}

template <class Receiver>
ConsoleCommand& ConsoleCommandReceiver::addCommand(const ConsoleCommandRow<Receiver>& row) {
  Receiver& receiver = static_cast<Receiver&>(*this);
  Completion completion;
  if (row.completion) {
    completion = [&receiver, offer = row.completion](const TypedConsoleCommand& line,
                                                     std::vector<std::wstring>& completions) {
      offer(receiver, line, completions);
    };
  }
  return addRow(
      new ConsoleCommand(row.name, row.arguments, row.usage),
      Row{[&receiver, run = row.handler](TypedConsoleCommand& line) { run(receiver, line); },
          std::move(completion)});
}

}  // namespace Zelvo
