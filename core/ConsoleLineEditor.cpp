// The in-game console's line editor. Typing inserts the layout's character
// at the cursor; Backspace and Delete remove one character, or with Control
// a word; Tab completes; Enter executes; Up and Down browse the history;
// Left and Right move the cursor. Each executed line and its answer go to
// the engine's log, where a run without a screen can read them.

#include "core/ConsoleLineEditor.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <core/ConsoleSignals.h>
#include <core/EngineServices.h>
#include <core/KeyType.h>
#include <core/LogLine.h>
#include <core/TypedConsoleCommand.h>
#include <platform/backend/ScanCodes.h>

namespace Zelvo {

namespace {

constexpr const wchar_t* kNotFound = L"Befehl nicht gefunden!";

bool isBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// Deletes the character at `at(cursor)` while the rule allows: a word goes
// together with the blanks before it (behind it, going forwards), and blanks
// alone go when only blanks are there.
template <class At, class Step>
void deleteWord(std::wstring& text, int& cursor, At at, Step step) {
  // Once a blank has gone, the next other character ends the run. Backwards from the end of "set
  // fog" this takes "fog" and both blanks and leaves "set"; from the end of "set  " it takes just
  // the two blanks.
  bool deletedBlank = false;
  while (true) {
    const int position = at(cursor, static_cast<int>(text.size()));
    if (position < 0) {
      return;
    }
    const wchar_t c = text[static_cast<std::size_t>(position)];
    if (deletedBlank && !isBlank(c)) {
      return;
    }
    text.erase(static_cast<std::size_t>(position), 1);
    step(cursor);
    deletedBlank = isBlank(c);
  }
}

// The character before the cursor goes and the cursor steps back with it. At the text's start, or
// with a cursor outside the text, the position is -1 and nothing more is deleted.
void deleteWordBackwards(std::wstring& text, int& cursor) {
  deleteWord(
      text, cursor, [](int at, int length) { return at > 0 && at <= length ? at - 1 : -1; },
      [](int& at) { --at; });
}

// The cursor stays put, because the rest of the text moves up to it with each erased character.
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
    if (i > 0) {
      text += separator;
    }
    text += items[i];
  }
  return text;
}

// "Console: <line>", then the answer's lines (none for an empty answer).
void logExecuted(const TypedConsoleCommand& line) {
  std::wstring_view answer = line.getAnswer();
  // Drops just one final line break, so the log entry does not end in an empty line.
  if (answer.ends_with(L'\n')) {
    answer.remove_suffix(1);
  }
  logLine(moduleLog(LogModule::Engine), LogLevel::Normal, LogType::Information,
          {L"Console: ", line.getLine(), answer.empty() ? L"" : L"\n", answer});
}

// The typed text replaced by the candidates' common beginning, spelt as the
// first candidate spells it.
std::wstring completed(const std::wstring& typed, const std::vector<std::wstring>& candidates) {
  if (candidates.empty()) {
    return typed;
  }
  const std::wstring& first = candidates.front();
  std::size_t shortest = first.size();
  for (const std::wstring& candidate : candidates) {
    shortest = std::min(shortest, candidate.size());
  }
  std::wstring text = first.substr(0, typed.size());
  // Goes on behind the typed part while all candidates agree: "ex_" with EX_speed and EX_stop
  // becomes "EX_s", since "p" and "t" differ next. Stopping at the shortest candidate keeps the
  // index valid in every one.
  for (std::size_t position = typed.size(); position < shortest; ++position) {
    const wchar_t c = first[position];
    const bool shared =
        std::all_of(candidates.begin(), candidates.end(),
                    [&](const std::wstring& other) { return other[position] == c; });
    if (!shared) {
      break;
    }
    text += c;
  }
  return text;
}

}  // namespace

// The signals are held by reference, so they and the services must outlive the editor.
ConsoleLineEditor::ConsoleLineEditor(EngineServices& services, const Signals& signals)
    : services_(services), signals_(signals) {}

void ConsoleLineEditor::onKey(KeyState& keys, unsigned char scanCode) {
  // Tested before the open state, as this key must also work while the console is closed. The
  // trimming below creates the first line if there is none yet.
  if (scanCode == DIK_GRAVE) {
    open_ = !open_;
    signals_.shown.emit(open_);
    historyIndex_ = 0;
    trimHistory();
    return;
  }
  const int keyType = open_ ? services_.keyType(scanCode) : -1;
  if (keyType < 0) {
    return;
  }
  switch (keyType) {
    case KT_LETTER:
    case KT_NUMBER:
    case KT_SONDER:
    case KT_BACKSPACE:
    case KT_DEL:
      editLine(keys, scanCode, keyType);
      break;
    default:
      if (scanCode == DIK_TAB) {
        completeLine();
      } else if (scanCode == DIK_RETURN || scanCode == DIK_NUMPADENTER) {
        executeLine();
      } else if (scanCode == DIK_UP || scanCode == DIK_DOWN) {
        browseHistory(scanCode == DIK_UP ? 1 : -1);
      } else if (scanCode == DIK_LEFT || scanCode == DIK_RIGHT) {
        moveCursor(scanCode == DIK_LEFT ? -1 : 1);
      }
      break;
  }
  trimHistory();
}

void ConsoleLineEditor::editLine(KeyState& keys, unsigned char scanCode, int keyType) {
  TypedConsoleCommand* line = currentLine_;
  if (!line) {
    return;
  }
  std::wstring text = line->getLine();
  int cursor = line->getCursor();
  const bool control =
      services_.isKeyDown(keys, DIK_LCONTROL) || services_.isKeyDown(keys, DIK_RCONTROL);
  if (keyType == KT_BACKSPACE) {
    if (control) {
      deleteWordBackwards(text, cursor);
    } else if (!text.empty() && cursor > 0 && static_cast<std::size_t>(cursor) <= text.size()) {
      --cursor;
      text.erase(static_cast<std::size_t>(cursor), 1);
    }
  } else if (keyType == KT_DEL) {
    if (control) {
      deleteWordForwards(text, cursor);
    } else if (cursor >= 0 && static_cast<std::size_t>(cursor) < text.size()) {
      text.erase(static_cast<std::size_t>(cursor), 1);
    }
  } else {
    wchar_t typed = 0;
    if (services_.keyChar(keys, scanCode, typed)) {
      const std::size_t at = insertPosition(cursor, text);
      text.insert(at, 1, typed);
      cursor = static_cast<int>(at) + 1;
    }
  }
  // Each edit works on a copy and hands it back through parse; the cursor is set afterwards so
  // that the value worked out here is the one that counts. The signal goes out even when the key
  // changed nothing.
  line->parse(text);
  line->setCursor(cursor);
  signals_.lineChanged.emit(line);
}

void ConsoleLineEditor::completeLine() {
  TypedConsoleCommand* line = currentLine_;
  if (!line) {
    return;
  }
  const std::wstring typed = line->getLine();
  std::vector<std::wstring> candidates;
  getConsoleSignals().complete(*line, candidates);
  // Lists the candidates one per line. Without any, the list is empty and the typed text stays,
  // but the cursor still moves to its end.
  line->setCompletionText(joined(candidates, L'\n'));
  const std::wstring text = completed(typed, candidates);
  line->parse(text);
  line->setCursor(static_cast<int>(text.size()));
  signals_.lineChanged.emit(line);
}

void ConsoleLineEditor::executeLine() {
  TypedConsoleCommand* line = currentLine_;
  if (!line || line->getLine().empty()) {
    return;
  }
  line->parse(line->getLine());
  // Preset before the receivers run, since an unknown line gets no other answer. A handler that
  // has nothing to say must write an empty answer, or this text stays.
  line->setAnswer(kNotFound);
  line->setCompletionText(L"");
  line->setCursor(-1);
  // The line stays alive while it runs: it is the newest, and trimming
  // never removes the newest line.
  getConsoleSignals().execute(*line);
  logExecuted(*line);
  signals_.lineChanged.emit(line);
  // The fresh line becomes current through the trimming in addLine. As the limit is at least 2,
  // the line just executed survives as the newest history entry.
  addLine(0);
  historyIndex_ = 0;
}

void ConsoleLineEditor::browseHistory(int step) {
  TypedConsoleCommand* line = currentLine_;
  if (!line) {
    return;
  }
  const int oldest = static_cast<int>(history_.size()) - 1;
  // Counts back from the line being typed, which is 0 and the last in the deque. With four lines,
  // oldest is 3: index 1 reads entry 2, the last executed line, and index 3 reads entry 0, where
  // further steps up stay. The old text is copied into the current line, so editing it leaves the
  // history entry as it was.
  historyIndex_ = std::max(0, std::min(historyIndex_ + step, oldest));
  const std::wstring text =
      historyIndex_ == 0 ? std::wstring()
                         : history_[static_cast<std::size_t>(oldest - historyIndex_)]->getLine();
  line->parse(text);
  line->setCursor(static_cast<int>(text.size()));
  signals_.lineChanged.emit(line);
}

void ConsoleLineEditor::moveCursor(int step) {
  TypedConsoleCommand* line = currentLine_;
  if (!line) {
    return;
  }
  const int length = static_cast<int>(line->getLine().size());
  // The length itself is a valid position, behind the last character: "ab" allows 0 to 2.
  line->setCursor(std::max(0, std::min(line->getCursor() + step, length)));
  signals_.lineChanged.emit(line);
}

void ConsoleLineEditor::insertText(const std::wstring& text) {
  TypedConsoleCommand* line = currentLine_;
  if (!line) {
    return;
  }
  std::wstring edited = line->getLine();
  int cursor = line->getCursor();
  // The cursor ends up behind the inserted text: "ad" with cursor 1 and "bc" gives "abcd" with
  // cursor 3.
  if (cursor >= 0 && static_cast<std::size_t>(cursor) <= edited.size()) {
    edited.insert(static_cast<std::size_t>(cursor), text);
    cursor += static_cast<int>(text.size());
  } else {
    edited += text;
  }
  line->parse(edited);
  line->setCursor(cursor);
  signals_.lineChanged.emit(line);
}

TypedConsoleCommand* ConsoleLineEditor::addLine(int position) {
  history_.push_back(std::make_unique<TypedConsoleCommand>(L""));
  TypedConsoleCommand* line = history_.back().get();
  // Announced before trimming, so listeners hear of the new line before an old one is removed and
  // before this one becomes current. Trimming takes lines from the front, so the returned pointer
  // stays valid; the history keeps ownership.
  signals_.lineAdded.emit(line, position);
  trimHistory();
  return line;
}

void ConsoleLineEditor::trimHistory() {
  maxHistory_ = std::max(maxHistory_, 2);
  while (history_.size() > static_cast<std::size_t>(maxHistory_)) {
    TypedConsoleCommand* oldest = history_.front().get();
    // Sent while the line still exists, so listeners can drop their pointers to it before it is
    // deleted.
    signals_.lineRemoved.emit(oldest);
    if (currentLine_ == oldest) {
      currentLine_ = nullptr;
    }
    history_.pop_front();
  }
  // addLine calls back into this method, but then finds one line and goes no deeper.
  if (history_.empty()) {
    addLine(0);
  }
  TypedConsoleCommand* newest = history_.back().get();
  // When the newest line is current already, nothing is reset or announced, so the call after each
  // key leaves the cursor alone.
  if (currentLine_ != newest) {
    currentLine_ = newest;
    newest->setCursor(0);
    signals_.lineChanged.emit(newest);
  }
}

void ConsoleLineEditor::setMaxHistory(int lines) {
  // A limit below 2 is raised by the trimming, which also adds a first line to an empty history.
  maxHistory_ = lines;
  trimHistory();
}

void ConsoleLineEditor::clear() {
  // Cleared along with the lines it points into. Until trimming or addLine makes a new line, the
  // editing methods find null and return at once.
  currentLine_ = nullptr;
  history_.clear();
}

}  // namespace Zelvo
