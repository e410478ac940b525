#pragma once
// The in-game console's line editor: the line being typed, fed with the
// keys of the keyboard's typed-always signal, with completion, execution
// through the console commands and a history of earlier lines. The engine
// owns it, enables it from the command line and forwards its own console
// methods to it.
//
// It draws nothing; its changes are announced through the signals it is
// given (the engine's consoleShown, lineChanged, lineAdded, lineRemoved).

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <core/sigslot.h>

namespace Zelvo {

class EngineServices;
class KeyState;
class TypedConsoleCommand;

class ConsoleLineEditor {
 public:
  struct Signals {
    // Opened (true) or closed.
    sigslot::signal1<const bool&>& shown;
    // The current line's text, cursor or answer changed.
    sigslot::signal1<TypedConsoleCommand*>& lineChanged;
    // The oldest line is about to be deleted.
    sigslot::signal1<TypedConsoleCommand*>& lineRemoved;
    // A new line was added (with 0).
    sigslot::signal2<TypedConsoleCommand*, const int&>& lineAdded;
  };

  // The keyboard is read through the services.
  ConsoleLineEditor(EngineServices& services, const Signals& signals);
  ConsoleLineEditor(const ConsoleLineEditor&) = delete;
  ConsoleLineEditor& operator=(const ConsoleLineEditor&) = delete;

  bool isOpen() const { return open_; }
  // The console key opens and closes the console; while it is open the
  // other keys edit the line by their type in the active keyboard layout.
  void onKey(KeyState& keys, unsigned char scanCode);
  // Inserts text at the cursor of the current line (appends when the cursor
  // lies outside the text).
  void insertText(const std::wstring& text);
  // Appends a new empty line (position is always 0) and returns it.
  TypedConsoleCommand* addLine(int position);
  // Keeps at most the history limit (at least 2) and the newest line current.
  void trimHistory();
  // The history limit; trims at once.
  void setMaxHistory(int lines);
  // Forgets every line, without signals (the engine's end).
  void clear();

  // The line being edited; null before the console first opened.
  TypedConsoleCommand* getLine() const { return currentLine_; }
  std::size_t getHistorySize() const { return history_.size(); }

 private:
  void editLine(KeyState& keys, unsigned char scanCode, int keyType);
  void completeLine();
  void executeLine();
  void browseHistory(int step);
  void moveCursor(int step);

  EngineServices& services_;
  Signals signals_;
  bool open_ = false;
  std::deque<std::unique_ptr<TypedConsoleCommand>> history_;  // oldest first
  TypedConsoleCommand* currentLine_ = nullptr;
  int historyIndex_ = 0;
  int maxHistory_ = 10;
};

}  // namespace Zelvo
