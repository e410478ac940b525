/*
 * Drives the engine's in-game console with simulated key presses and checks the edited line, the
 * history, the answers and the signals. A Console wraps the engine of one withEngine call, fills
 * the test keyboard layout and records what the engine announces. Steps become scan codes on the
 * key signal, the engine applies them to its current line, and the tests read that line back.
 * Typing counts only after enable() and a press of the console key. The last test skips the
 * keyboard and sends finished lines through the console signals.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleSignals.h>
#include <core/LogModule.h>
#include <core/TypedConsoleCommand.h>
#include <core/ZelvoEngine.h>
#include <input/KeyState.h>
#include <tests/core/EngineHarness.h>

namespace {

using engine_test::Harness;
using engine_test::withEngine;

// The codes must stay clear of 0x40 to 0x65, the range codeOf hands out to the 38 typable
// characters.
constexpr unsigned char kConsoleKey = 0x29;
constexpr unsigned char kBackspace = 0x0E;
constexpr unsigned char kDelete = 0xD3;
constexpr unsigned char kTab = 0x0F;
constexpr unsigned char kEnter = 0x1C;
constexpr unsigned char kUp = 0xC8;
constexpr unsigned char kDown = 0xD0;
constexpr unsigned char kLeft = 0xCB;
constexpr unsigned char kRight = 0xCD;
constexpr unsigned char kControl = 0x1D;
constexpr unsigned char kNoCharacter = 0x3B;  // a letter key the layout types nothing with

// The characters of the test layout, on scan codes from 0x40 on.
const std::wstring kTypable = L"abcdefghijklmnopqrstuvwxyz_0123456789 ";

// The position in kTypable gives the code: 'a' is 0x40, '_' at index 26 is 0x5A, the blank at
// index 37 is 0x65. The character must be in the list. It holds no capitals, so the tests type
// commands in lower case.
unsigned char codeOf(wchar_t c) {
  return static_cast<unsigned char>(0x40 + kTypable.find(c));
}

// One step of the user: text to type, or a key (with Control held).
struct Step {
  std::wstring text;
  // 0 means no key; play() types the text first and presses the key after it.
  unsigned char key = 0;
  bool control = false;
};
Step typed(const std::wstring& text) {
  return {text, 0, false};
}
Step key(unsigned char scanCode) {
  return {L"", scanCode, false};
}
Step controlKey(unsigned char scanCode) {
  return {L"", scanCode, true};
}

// The engine with the console enabled, a keyboard layout, and a record of
// the console's signals.
struct Console : sigslot::has_slots<> {
  // Each layout entry pairs a class number with a character: 0 for letters, digits and '_', 2 for
  // the blank, 5 and 6 for the two deleting keys, 3 for the other control keys. The signals are
  // connected before anything is pressed, so the record also holds the first opening.
  explicit Console(Harness& h) : engine(*h.engine), services(*h.services) {
    for (wchar_t c : kTypable) {
      services.layout[codeOf(c)] = {c == L' ' ? 2 : 0, c};
    }
    services.layout[kBackspace] = {5, 0};
    services.layout[kDelete] = {6, 0};
    for (unsigned char control : {kTab, kEnter, kUp, kDown, kLeft, kRight, kControl}) {
      services.layout[control] = {3, 0};
    }
    // The class of a letter but character 0, so pressing it must leave the line alone.
    services.layout[kNoCharacter] = {0, 0};
    engine.consoleShown.connect(this, &Console::onShown);
    engine.lineAdded.connect(this, &Console::onAdded);
    engine.lineRemoved.connect(this, &Console::onRemoved);
    engine.lineChanged.connect(this, &Console::onChanged);
  }

  void enable() { engine.parseCommandLine("-ENABLE_INGAME_CONSOLE 1"); }
  void press(unsigned char scanCode) { services.keySignal.emit(keyboard, scanCode); }
  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      for (wchar_t c : step.text) {
        press(codeOf(c));
      }
      if (step.key == 0) {
        continue;
      }
      if (step.control) {
        // Control is not pressed as a key of its own; it only counts as held while step.key is
        // sent.
        services.held.insert(kControl);
      }
      press(step.key);
      services.held.erase(kControl);
    }
  }
  void enter(const std::wstring& line) { play({typed(line), key(kEnter)}); }

  // Needs a console that was opened once, as there is no current line before that.
  std::wstring text() const { return engine.getConsoleLine()->getLine(); }
  int cursor() const { return engine.getConsoleLine()->getCursor(); }

  void onShown(const bool& open) { shown.push_back(open); }
  void onAdded(Zelvo::TypedConsoleCommand* /*line*/, const int& position) {
    added.push_back(position);
  }
  // Copies the text, so later checks do not depend on the line outliving its removal.
  void onRemoved(Zelvo::TypedConsoleCommand* line) { removed.push_back(line->getLine()); }
  void onChanged(Zelvo::TypedConsoleCommand* line) { lastChanged = line; }

  Zelvo::ZelvoEngine& engine;
  engine_test::TestServices& services;
  // The keyboard the key signal hands over; the test's layout answers alone.
  Zelvo::KeyState keyboard;
  std::vector<bool> shown;
  std::vector<int> added;
  std::vector<std::wstring> removed;
  Zelvo::TypedConsoleCommand* lastChanged = nullptr;
};

TEST(InGameConsole, OpensOnlyWhenEnabled) {
  withEngine([](Harness& h) {
    Console console(h);
    console.press(kConsoleKey);
    EXPECT_FALSE(h.engine->isConsoleOpen());
    EXPECT_TRUE(console.shown.empty());
    EXPECT_EQ(h.engine->getConsoleLine(), nullptr);

    console.enable();
    console.press(kConsoleKey);
    EXPECT_TRUE(h.engine->isConsoleOpen());
    // The first opening makes the first line.
    ASSERT_NE(h.engine->getConsoleLine(), nullptr);
    EXPECT_EQ(console.cursor(), 0);
    console.press(kConsoleKey);
    EXPECT_EQ(console.shown, (std::vector<bool>{true, false}));
    // A closed console ignores typing.
    console.play({typed(L"ab")});
    EXPECT_EQ(console.text(), L"");
  });
}

TEST(InGameConsole, IgnoresKeysWithoutAKeyboardLayout) {
  withEngine([](Harness& h) {
    Console console(h);
    h.services->layoutLoaded = false;
    console.enable();
    console.press(kConsoleKey);
    console.play({typed(L"ab")});
    // Reading the text needs a line, so the console key has to open the console even without a
    // layout.
    EXPECT_EQ(console.text(), L"");
  });
}

TEST(InGameConsole, EditsTheLine) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::wstring text;
    int cursor;
  };
  // In "ab  cd" with the cursor at 6, Control and backspace remove "  cd" and leave the cursor at
  // 2; from 0, Control and delete remove "ab  ". Tab also replaces what was typed by the command's
  // own spelling: "e_d" becomes "E_Debug" with the cursor at 7, while "e_set" fits three commands
  // that part after "E_Set", so the cursor stops at 5.
  const Case cases[] = {
      {"typing goes in at the cursor",
       {typed(L"abc"), key(kLeft), key(kLeft), typed(L"x")},
       L"axbc",
       2},
      {"backspace at the start", {typed(L"ab"), key(kLeft), key(kLeft), key(kBackspace)}, L"ab", 0},
      {"backspace", {typed(L"abc"), key(kLeft), key(kBackspace)}, L"ac", 1},
      {"delete at the end", {typed(L"ab"), key(kDelete)}, L"ab", 2},
      {"delete", {typed(L"ab"), key(kLeft), key(kLeft), key(kDelete)}, L"b", 0},
      {"control backspace takes the word and the blanks before it",
       {typed(L"ab  cd"), controlKey(kBackspace)},
       L"ab",
       2},
      {"control backspace twice",
       {typed(L"ab  cd"), controlKey(kBackspace), controlKey(kBackspace)},
       L"",
       0},
      {"control backspace after blanks takes only them",
       {typed(L"ab   "), controlKey(kBackspace)},
       L"ab",
       2},
      {"control delete takes the word and the blanks behind it",
       {typed(L"ab  cd"), key(kLeft), key(kLeft), key(kLeft), key(kLeft), key(kLeft), key(kLeft),
        controlKey(kDelete)},
       L"cd",
       0},
      {"left stops at the start", {typed(L"a"), key(kLeft), key(kLeft)}, L"a", 0},
      {"right stops at the end", {typed(L"ab"), key(kRight)}, L"ab", 2},
      {"a key without a character", {typed(L"ab"), key(kNoCharacter)}, L"ab", 2},
      {"tab completes the one candidate", {typed(L"e_d"), key(kTab)}, L"E_Debug", 7},
      {"tab stops where the candidates differ", {typed(L"e_set"), key(kTab)}, L"E_Set", 5},
      {"tab without a candidate", {typed(L"zz"), key(kTab)}, L"zz", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine for each case, so no text or history carries over.
    withEngine([&](Harness& h) {
      Console console(h);
      console.enable();
      console.press(kConsoleKey);
      console.play(c.steps);
      EXPECT_EQ(console.text(), c.text);
      EXPECT_EQ(console.cursor(), c.cursor);
      // Typing already sets lastChanged, so this proves which line the signal names, not that the
      // last key altered it.
      EXPECT_EQ(console.lastChanged, h.engine->getConsoleLine());
    });
  }
}

TEST(InGameConsole, CompletionListsTheCandidatesOnePerLine) {
  withEngine([](Harness& h) {
    Console console(h);
    console.enable();
    console.press(kConsoleKey);
    console.play({typed(L"e_set"), key(kTab)});
    std::wstring list = h.engine->getConsoleLine()->getCompletionText();
    for (const wchar_t* name :
         {L"E_SetErrorOutputPriority", L"E_SetWarningOutputPriority", L"E_SetInfoOutputPriority"}) {
      EXPECT_NE(list.find(name), std::wstring::npos);
    }
    // Three names with a break between them, none after the last, and no fourth candidate.
    EXPECT_EQ(std::count(list.begin(), list.end(), L'\n'), 2);
  });
}

TEST(InGameConsole, ExecutesTheLineAndStartsANewOne) {
  withEngine([](Harness& h) {
    Console console(h);
    console.enable();
    console.press(kConsoleKey);
    console.press(kEnter);  // an empty line runs nothing
    EXPECT_EQ(h.engine->getConsoleHistorySize(), 1u);
    EXPECT_TRUE(console.added.size() == 1);

    // The executed line stays in the history, so this pointer can still be read after Enter has
    // made a new current line.
    Zelvo::TypedConsoleCommand* executed = h.engine->getConsoleLine();
    console.enter(L"no_such_command 1");
    EXPECT_EQ(executed->getLine(), L"no_such_command 1");
    EXPECT_EQ(executed->getAnswer(), L"Befehl nicht gefunden!");
    // A cursor of -1 marks a line that is no longer being edited.
    EXPECT_EQ(executed->getCursor(), -1);
    EXPECT_NE(h.engine->getConsoleLine(), executed);
    EXPECT_EQ(console.text(), L"");
    // New lines go in at position 0, so the newest is at the front.
    EXPECT_EQ(console.added, (std::vector<int>{0, 0}));

    console.enter(L"e_debug 1");
    EXPECT_TRUE(h.engine->isDebug());
  });
}

TEST(InGameConsole, KeepsAtLeastTwoLinesOfHistory) {
  for (const std::wstring limit : {L"0", L"1"}) {
    withEngine([&](Harness& h) {
      Console console(h);
      console.enable();
      console.press(kConsoleKey);
      // Running this line leaves it and a new empty one. Entering "a" makes three, so the oldest,
      // this command, is removed first; entering "b" then removes "a". Two remain, "b" and the
      // empty line, although the limit asks for fewer.
      console.enter(L"e_maxconsolehistory " + limit);
      console.enter(L"a");
      console.enter(L"b");
      EXPECT_EQ(h.engine->getConsoleHistorySize(), 2u);
      EXPECT_EQ(console.removed.front(), L"e_maxconsolehistory " + limit);
    });
  }
}

TEST(InGameConsole, WalksThroughTheHistory) {
  withEngine([](Harness& h) {
    Console console(h);
    console.enable();
    console.press(kConsoleKey);
    console.enter(L"first");
    console.enter(L"second");
    // Up shows the next older line with the cursor behind its last character, Down goes back
    // towards the line being edited, which is still empty here. Both stop at their end instead of
    // wrapping round.
    console.press(kUp);
    EXPECT_EQ(console.text(), L"second");
    EXPECT_EQ(console.cursor(), 6);
    console.press(kUp);
    console.press(kUp);  // beyond the oldest line
    EXPECT_EQ(console.text(), L"first");
    console.press(kDown);
    EXPECT_EQ(console.text(), L"second");
    console.press(kDown);
    console.press(kDown);  // below the line being edited
    EXPECT_EQ(console.text(), L"");
  });
}

TEST(InGameConsole, InsertsTextAtTheCursorOrAtTheEnd) {
  withEngine([](Harness& h) {
    Console console(h);
    console.enable();
    console.press(kConsoleKey);
    console.play({typed(L"ad"), key(kLeft)});
    h.engine->insertConsoleText(L"bc");
    EXPECT_EQ(console.text(), L"abcd");
    EXPECT_EQ(console.cursor(), 3);
    // Without a cursor the text is appended, and the cursor stays at -1 rather than moving behind
    // it.
    h.engine->getConsoleLine()->setCursor(-1);
    h.engine->insertConsoleText(L"e");
    EXPECT_EQ(console.text(), L"abcde");
    EXPECT_EQ(console.cursor(), -1);
  });
}

// Runs a line without the keyboard. The answer is preset to "not found" and a command that
// recognises the line replaces it, so getting the preset back means that nothing answered. The
// commands belong to the engine, so call it inside withEngine.
std::wstring inGameConsoleExecute(const std::wstring& text) {
  Zelvo::TypedConsoleCommand line(text);
  line.setAnswer(L"Befehl nicht gefunden!");
  Zelvo::getConsoleSignals().execute(line);
  return line.getAnswer();
}

TEST(InGameConsole, EngineCommands) {
  withEngine([](Harness& h) {
    // Without an argument the command explains itself and does not act.
    EXPECT_EQ(inGameConsoleExecute(L"E_Exit"), L"E_Exit 1; um Anwendung zu beenden");
    EXPECT_EQ(inGameConsoleExecute(L"e_exit 0"), L" still running!");
    EXPECT_EQ(inGameConsoleExecute(L"E_Debug 1"), L"");
    EXPECT_TRUE(h.engine->isDebug());
    // Three different values, so a command that sets the wrong threshold shows up.
    EXPECT_EQ(inGameConsoleExecute(L"E_SetErrorOutputPriority 11"), L"");
    EXPECT_EQ(inGameConsoleExecute(L"E_SetWarningOutputPriority 12"), L"");
    EXPECT_EQ(inGameConsoleExecute(L"E_SetInfoOutputPriority 13"), L"");
    const Zelvo::GlobalLogger& log = Zelvo::globalLog();
    EXPECT_EQ(log.errorThreshold(), 11);
    EXPECT_EQ(log.warningThreshold(), 12);
    EXPECT_EQ(log.infoThreshold(), 13);
    EXPECT_EQ(inGameConsoleExecute(L"E_ShowOutputWindow 1"), L"");
    EXPECT_TRUE(log.hasConsole());
    EXPECT_EQ(inGameConsoleExecute(L"E_MaxConsoleHistory"),
              L"E_MaxConsoleHistory anz; um L\u00e4nge der Consolenhistory zu setzen");
    // Ending the program keeps the preset answer; before the loop it makes
    // run() give up at once.
    EXPECT_EQ(inGameConsoleExecute(L"E_Exit 1"), L"Befehl nicht gefunden!");
    EXPECT_EQ(h.engine->run(), -1);
  });
}

}  // namespace
