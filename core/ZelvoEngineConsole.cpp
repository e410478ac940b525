// The in-game console: a line editor on the keyboard's typed-always signal
// with completion, execution through the console commands and a history of
// earlier lines; and the engine's own "E_" commands.
//
// The console draws nothing; its changes are announced through consoleShown,
// lineChanged, lineAdded and lineRemoved. It is off unless the command line
// enables it; the key left of the digit 1 opens and closes it.

#include <core/ZelvoEngine.h>

#include <core/ConsoleCommand.h>
#include <core/ConsoleSignals.h>
#include <core/LogModule.h>
#include <core/TypedConsoleCommand.h>
#include <platform/win32/Windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Zelvo {

namespace {

// Scan codes the console reacts to by themselves.
constexpr unsigned char kConsoleKey = 0x29;  // left of the digit 1
constexpr unsigned char kTab = 0x0F;
constexpr unsigned char kEnter = 0x1C;
constexpr unsigned char kKeypadEnter = 0x9C;
constexpr unsigned char kUp = 0xC8;
constexpr unsigned char kDown = 0xD0;
constexpr unsigned char kLeft = 0xCB;
constexpr unsigned char kRight = 0xCD;
constexpr unsigned char kLeftControl = 0x1D;
constexpr unsigned char kRightControl = 0x9D;

// Key types of the keyboard layout.
constexpr int kLetter = 0;
constexpr int kNumber = 1;
constexpr int kSpecial = 2;
constexpr int kBackspace = 5;
constexpr int kDelete = 6;

constexpr const wchar_t* kNotFound = L"Befehl nicht gefunden!";

bool isBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// Deletes the character at `at(cursor)` while the rule allows: a word goes
// together with the blanks before it (behind it, going forwards), and blanks
// alone go when only blanks are there.
template <class At, class Step>
void deleteWord(std::wstring& text, int& cursor, At at, Step step) {
  bool deletedBlank = false;
  while (true) {
    const int position = at(cursor, static_cast<int>(text.size()));
    if (position < 0)
      return;
    const wchar_t c = text[static_cast<std::size_t>(position)];
    if (deletedBlank && !isBlank(c))
      return;
    text.erase(static_cast<std::size_t>(position), 1);
    step(cursor);
    deletedBlank = isBlank(c);
  }
}

void deleteWordBackwards(std::wstring& text, int& cursor) {
  deleteWord(
      text, cursor, [](int at, int length) { return at > 0 && at <= length ? at - 1 : -1; },
      [](int& at) { --at; });
}

void deleteWordForwards(std::wstring& text, int& cursor) {
  deleteWord(
      text, cursor, [](int at, int length) { return at >= 0 && at < length ? at : -1; },
      [](int& /*at*/) {});
}

// Where typed text goes: at the cursor when it lies within the text, else
// at the end.
std::size_t insertPosition(int cursor, const std::wstring& text) {
  return cursor >= 0 && static_cast<std::size_t>(cursor) <= text.size()
             ? static_cast<std::size_t>(cursor)
             : text.size();
}

std::wstring joined(const std::vector<std::wstring>& items, wchar_t separator) {
  std::wstring text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      text += separator;
    text += items[i];
  }
  return text;
}

// The typed text replaced by the candidates' common beginning, spelt as the
// first candidate spells it.
std::wstring completed(const std::wstring& typed, const std::vector<std::wstring>& candidates) {
  if (candidates.empty())
    return typed;
  const std::wstring& first = candidates.front();
  std::size_t shortest = first.size();
  for (const std::wstring& candidate : candidates)
    shortest = std::min(shortest, candidate.size());
  std::wstring text = first.substr(0, typed.size());
  for (std::size_t position = typed.size(); position < shortest; ++position) {
    const wchar_t c = first[position];
    const bool shared =
        std::all_of(candidates.begin(), candidates.end(),
                    [&](const std::wstring& other) { return other[position] == c; });
    if (!shared)
      break;
    text += c;
  }
  return text;
}

}  // namespace

void ZelvoEngine::onConsoleKey(KeyState& keys, const unsigned char& scanCode) {
  if (!inGameConsoleEnabled_)
    return;
  if (scanCode == kConsoleKey) {
    consoleOpen_ = !consoleOpen_;
    consoleShown.emit(consoleOpen_);
    historyIndex_ = 0;
    trimConsoleHistory();
    return;
  }
  const int keyType = consoleOpen_ ? services_.keyType(scanCode) : -1;
  if (keyType < 0)
    return;
  switch (keyType) {
    case kLetter:
    case kNumber:
    case kSpecial:
    case kBackspace:
    case kDelete:
      editLine(keys, scanCode, keyType);
      break;
    default:
      if (scanCode == kTab)
        completeLine();
      else if (scanCode == kEnter || scanCode == kKeypadEnter)
        executeLine();
      else if (scanCode == kUp || scanCode == kDown)
        browseHistory(scanCode == kUp ? 1 : -1);
      else if (scanCode == kLeft || scanCode == kRight)
        moveCursor(scanCode == kLeft ? -1 : 1);
      break;
  }
  trimConsoleHistory();
}

void ZelvoEngine::editLine(KeyState& keys, unsigned char scanCode, int keyType) {
  TypedConsoleCommand* line = currentLine_;
  if (!line)
    return;
  std::wstring text = line->getLine();
  int cursor = line->getCursor();
  const bool control =
      services_.isKeyDown(keys, kLeftControl) || services_.isKeyDown(keys, kRightControl);
  if (keyType == kBackspace) {
    if (control) {
      deleteWordBackwards(text, cursor);
    } else if (!text.empty() && cursor > 0 && static_cast<std::size_t>(cursor) <= text.size()) {
      --cursor;
      text.erase(static_cast<std::size_t>(cursor), 1);
    }
  } else if (keyType == kDelete) {
    if (control)
      deleteWordForwards(text, cursor);
    else if (cursor >= 0 && static_cast<std::size_t>(cursor) < text.size())
      text.erase(static_cast<std::size_t>(cursor), 1);
  } else {
    wchar_t typed = 0;
    if (services_.keyChar(keys, scanCode, typed)) {
      const std::size_t at = insertPosition(cursor, text);
      text.insert(at, 1, typed);
      cursor = static_cast<int>(at) + 1;
    }
  }
  line->parse(text);
  line->setCursor(cursor);
  lineChanged.emit(line);
}

void ZelvoEngine::completeLine() {
  TypedConsoleCommand* line = currentLine_;
  if (!line)
    return;
  const std::wstring typed = line->getLine();
  std::vector<std::wstring> candidates;
  getConsoleSignals().complete(*line, candidates);
  line->setCompletionText(joined(candidates, L'\n'));
  const std::wstring text = completed(typed, candidates);
  line->parse(text);
  line->setCursor(static_cast<int>(text.size()));
  lineChanged.emit(line);
}

void ZelvoEngine::executeLine() {
  TypedConsoleCommand* line = currentLine_;
  if (!line || line->getLine().empty())
    return;
  line->parse(line->getLine());
  line->setAnswer(kNotFound);
  line->setCompletionText(L"");
  line->setCursor(-1);
  // The line stays alive while it runs: it is the newest, and trimming
  // never removes the newest line.
  getConsoleSignals().execute(*line);
  lineChanged.emit(line);
  addConsoleLine(0);
  historyIndex_ = 0;
}

void ZelvoEngine::browseHistory(int step) {
  TypedConsoleCommand* line = currentLine_;
  if (!line)
    return;
  const int oldest = static_cast<int>(history_.size()) - 1;
  historyIndex_ = std::max(0, std::min(historyIndex_ + step, oldest));
  const std::wstring text =
      historyIndex_ == 0 ? std::wstring()
                         : history_[static_cast<std::size_t>(oldest - historyIndex_)]->getLine();
  line->parse(text);
  line->setCursor(static_cast<int>(text.size()));
  lineChanged.emit(line);
}

void ZelvoEngine::moveCursor(int step) {
  TypedConsoleCommand* line = currentLine_;
  if (!line)
    return;
  const int length = static_cast<int>(line->getLine().size());
  line->setCursor(std::max(0, std::min(line->getCursor() + step, length)));
  lineChanged.emit(line);
}

void ZelvoEngine::insertConsoleText(const std::wstring& text) {
  TypedConsoleCommand* line = currentLine_;
  if (!line)
    return;
  std::wstring edited = line->getLine();
  int cursor = line->getCursor();
  if (cursor >= 0 && static_cast<std::size_t>(cursor) <= edited.size()) {
    edited.insert(static_cast<std::size_t>(cursor), text);
    cursor += static_cast<int>(text.size());
  } else {
    edited += text;
  }
  line->parse(edited);
  line->setCursor(cursor);
  lineChanged.emit(line);
}

TypedConsoleCommand* ZelvoEngine::addConsoleLine(const int& position) {
  history_.push_back(std::make_unique<TypedConsoleCommand>(L""));
  TypedConsoleCommand* line = history_.back().get();
  lineAdded.emit(line, position);
  trimConsoleHistory();
  return line;
}

void ZelvoEngine::trimConsoleHistory() {
  maxConsoleHistory_ = std::max(maxConsoleHistory_, 2);
  while (history_.size() > static_cast<std::size_t>(maxConsoleHistory_)) {
    TypedConsoleCommand* oldest = history_.front().get();
    lineRemoved.emit(oldest);
    if (currentLine_ == oldest)
      currentLine_ = nullptr;
    history_.pop_front();
  }
  if (history_.empty())
    addConsoleLine(0);
  TypedConsoleCommand* newest = history_.back().get();
  if (currentLine_ != newest) {
    currentLine_ = newest;
    newest->setCursor(0);
    lineChanged.emit(newest);
  }
}

void ZelvoEngine::registerConsoleCommands() {
  const std::pair<const wchar_t*, const wchar_t*> commands[] = {
      {L"E_Exit", L"E_Exit 1; um Anwendung zu beenden"},
      {L"E_MaxConsoleHistory",
       L"E_MaxConsoleHistory anz; um L\u00e4nge der Consolenhistory zu setzen"},
      {L"E_Debug", L"E_Debug 0/1; um Debugeinstellungen zu aktivieren"},
      {L"E_ShowOutputWindow", L"E_ShowOutputWindow 0/1; um Ausgabefenster zu zeigen/verstecken"},
      {L"E_SetErrorOutputPriority",
       L"E_SetErrorOutputPriority 0 - 100; zum Fehlermeldungen filtern 0- viele 100 wenige"},
      {L"E_SetWarningOutputPriority",
       L"E_SetWarningOutputPriority 0 - 100; zum Warnmeldungen filtern 0- viele 100 wenige"},
      {L"E_SetInfoOutputPriority",
       L"E_SetInfoOutputPriority 0 - 100; zum Infomeldungen filtern 0- viele 100 wenige"},
  };
  for (const auto& [name, usage] : commands)
    addCommand(new ConsoleCommand(name, 1, usage));
}

void ZelvoEngine::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  const std::pair<const wchar_t*, int> thresholds[] = {
      {L"E_SetErrorOutputPriority", LogMask::Error},
      {L"E_SetWarningOutputPriority", LogMask::Warning},
      {L"E_SetInfoOutputPriority", LogMask::Information},
  };
  if (command.is(L"E_Exit")) {
    if (line.getArgBool(0))
      quit(0);
    else
      line.setAnswer(L" still running!");
    return;
  }
  if (command.is(L"E_MaxConsoleHistory")) {
    maxConsoleHistory_ = line.getArgInt(0);
    trimConsoleHistory();
  } else if (command.is(L"E_Debug")) {
    debug_ = line.getArgBool(0);
  } else if (command.is(L"E_ShowOutputWindow")) {
    const bool show = line.getArgBool(0);
    globalLog().showConsole(show);
    if (show)
      ShowWindow(window_.getHWND(), SW_SHOW);
  } else {
    for (const auto& [name, mask] : thresholds) {
      if (command.is(name))
        globalLog().setThreshold(line.getArgInt(0), mask);
    }
  }
  line.setAnswer(L"");
}

}  // namespace Zelvo
