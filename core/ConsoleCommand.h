#pragma once
// One command that a module offers in the in-game console: its name, how many
// arguments it needs and the usage text answered when fewer are typed. The
// receiver that registers it (ConsoleCommandReceiver::addCommands from its
// rows, or addCommand) owns it.

#include <string>
#include <string_view>

#include <core/sigslot.h>
#include <platform/crt/LetterCase.h>

namespace Zelvo {

class TypedConsoleCommand;

// Command names and arguments compare case-insensitively, but only the
// letters A to Z fold: every other UTF-16 unit, umlauts included, stays as it
// is, whatever the process locale says.
using platform::crt::lowerCaseAtoZ;

class ConsoleCommand {
 public:
  ConsoleCommand(const std::wstring& name, const int& argumentCount, const std::wstring& usage);
  ConsoleCommand(const ConsoleCommand&) = delete;
  ConsoleCommand& operator=(const ConsoleCommand&) = delete;

  // Whether `text`, lower-cased, is this command's name; handlers tell their
  // commands apart with it.
  bool is(const std::wstring& text) const;

  const std::wstring& getName() const { return name_; }
  const std::wstring& getLowerName() const { return lowerName_; }
  int getArgumentCount() const { return argumentCount_; }
  const std::wstring& getUsage() const { return usage_; }

  // Emitted with (this command, the typed line) just before the receiver's
  // handler runs.
  sigslot::signal2<ConsoleCommand&, TypedConsoleCommand&> executed;

 private:
  std::wstring name_;  // as registered; completion offers it in this case
  std::wstring lowerName_;
  int argumentCount_;
  std::wstring usage_;
};

}  // namespace Zelvo
