#pragma once
// One console command as a row of its receiver's table: the name, how many
// arguments it needs, the usage text answered when fewer are typed, the
// handler that carries it out and, where the command offers any, the
// completion of its arguments. A receiver keeps its rows in one table and
// registers them in its constructor (ConsoleCommandReceiver::addCommands,
// whose header shows an example).
//
// By convention the usage text is the name, the argument names, "; " and a
// description: "FX_reloadEffect eff; lädt Effekt neu".

#include <string>
#include <vector>

namespace Zelvo {

class TypedConsoleCommand;

template <class Receiver>
struct ConsoleCommandRow {
  // Carries out `line`, which names the command with enough arguments, on
  // the receiver and writes the result into the line's answer.
  using Handler = void (*)(Receiver& receiver, TypedConsoleCommand& line);
  // Appends the completions for `line`, which names the command whole; the
  // console shows each after the name and a blank.
  using Completion = void (*)(Receiver& receiver, const TypedConsoleCommand& line,
                              std::vector<std::wstring>& completions);

  const wchar_t* name;
  int arguments;
  const wchar_t* usage;
  Handler handler;
  Completion completion = nullptr;  // none offered
};

}  // namespace Zelvo
