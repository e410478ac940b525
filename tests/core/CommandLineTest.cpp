/*
 * Feeds command lines to the engine and compares the log thresholds and switches they leave.
 * Expected holds what an empty line gives, and thresholds() and with() derive the other rows from
 * it, so that a row names only what it changes. The switches are compared after parsing and before
 * init(), which then shows whether the log console appears.
 */
#include <climits>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/LogConsole.h>
#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <tests/core/EngineHarness.h>

namespace {

using engine_test::Harness;
using engine_test::withEngine;

// Without switches errors and warnings of a player's log (Normal and
// above) are written, information is not.
struct Expected {
  int errorThreshold = 25;
  int warningThreshold = 25;
  int infoThreshold = 200;
  // Each DISABLE_LOG takes one off whatever its value: one switch gives 0, two give -1.
  int logEnableCount = 1;
  bool showConsole = false;
  bool showConsoleFirst = false;
  bool inGameConsole = false;
  bool debug = false;
  bool showVideo = true;
  bool instancing = false;
};

Expected thresholds(int error, int warning, int info) {
  Expected e;
  e.errorThreshold = error;
  e.warningThreshold = warning;
  e.infoThreshold = info;
  return e;
}

// Hands the defaults to the callable, which changes them in place.
template <class Change>
Expected with(Change change) {
  Expected e;
  change(e);
  return e;
}

TEST(CommandLine, AppliesTheSwitchesItUnderstands) {
  struct Case {
    const char* line;
    Expected expected;
  };
  // Names are matched with their case, so -show_console does nothing, and a repeated switch takes
  // its last value. Numbers end at the first character that does not fit: 12abc gives 12 and x
  // gives 0, while a number too large becomes INT_MAX. For on and off any number but 0 is on, as
  // INSTANCING 2 shows.
  const Case cases[] = {
      {"", {}},
      {"-LOG_ERROR 50 -LOG_WARNING 60 -LOG_MISC 70", thresholds(50, 60, 70)},
      // The minus starts an item of its own: "LOG_ERROR " has an empty value
      // (0), and "5" has no blank and is skipped.
      {"-LOG_ERROR -5", thresholds(0, 25, 200)},
      {"-LOG_ERROR 99999999999 -LOG_MISC 12abc -LOG_WARNING x", thresholds(INT_MAX, 0, 12)},
      {"-DEBUG", {}},
      {"-DEBUG 1", with([](Expected& e) { e.debug = true; })},
      {"-DISABLE_LOG 0", with([](Expected& e) { e.logEnableCount = 0; })},
      {"-DISABLE_LOG 1 -DISABLE_LOG 1", with([](Expected& e) { e.logEnableCount = -1; })},
      {"--SHOW_CONSOLE    1   ", with([](Expected& e) { e.showConsole = true; })},
      {"-show_console 1", {}},
      {"brevlund -SHOW_CONSOLE 1", with([](Expected& e) { e.showConsole = true; })},
      {"-SHOW_CONSOLE 1 -SHOW_CONSOLE 0", {}},
      {"-SHOW_CONSOLE_FIRST 1 -SHOW_CONSOLE 1", with([](Expected& e) {
         e.showConsoleFirst = true;
         e.showConsole = true;
       })},
      {"-ENABLE_INGAME_CONSOLE 1", with([](Expected& e) { e.inGameConsole = true; })},
      {"-SHOW_VIDEO 0 -INSTANCING 2 -VISUAL_DEBUGGER 1", with([](Expected& e) {
         e.showVideo = false;
         e.instancing = true;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    withEngine([&](Harness& h) {
      // No row expects 7, so the defaults 25, 25 and 200 can only come from the parser setting
      // them again.
      Zelvo::globalLog().setThreshold(7, Zelvo::LogMask::All);
      EXPECT_TRUE(h.engine->parseCommandLine(c.line));
      const Expected& e = c.expected;
      const Zelvo::GlobalLogger& log = Zelvo::globalLog();
      EXPECT_EQ(log.errorThreshold(), e.errorThreshold);
      EXPECT_EQ(log.warningThreshold(), e.warningThreshold);
      EXPECT_EQ(log.infoThreshold(), e.infoThreshold);
      EXPECT_EQ(Zelvo::logEnableCount(), e.logEnableCount);
      EXPECT_EQ(h.engine->getShowConsole(), e.showConsole);
      EXPECT_EQ(h.engine->getShowConsoleFirst(), e.showConsoleFirst);
      EXPECT_EQ(h.engine->isInGameConsoleEnabled(), e.inGameConsole);
      EXPECT_EQ(h.engine->isDebug(), e.debug);
      EXPECT_EQ(h.engine->params.showVideo, e.showVideo);
      EXPECT_EQ(Zelvo::instancing, e.instancing);
      // The log console appears with the start, only when asked for.
      ASSERT_TRUE(h.engine->init());
      // The check of hasConsole() comes first, so the console's instance is asked for only when
      // there is one.
      EXPECT_EQ(log.hasConsole() && Zelvo::LogConsole::instance().isVisible(), e.showConsole);
    });
  }
}

TEST(CommandLine, ResetsTheSwitchesNotGivenAgain) {
  withEngine([](Harness& h) {
    ASSERT_TRUE(h.engine->parseCommandLine("-DEBUG 1 -SHOW_CONSOLE 1 -INSTANCING 1 -LOG_MISC 3"));
    // The second line starts from the defaults again: the information threshold goes from 3 back
    // to 200, and only the error threshold it names differs.
    ASSERT_TRUE(h.engine->parseCommandLine("-LOG_ERROR 4"));
    EXPECT_FALSE(h.engine->isDebug());
    EXPECT_FALSE(h.engine->getShowConsole());
    EXPECT_FALSE(Zelvo::instancing);
    EXPECT_EQ(Zelvo::globalLog().infoThreshold(), 200);
    EXPECT_EQ(Zelvo::globalLog().errorThreshold(), 4);
  });
}

}  // namespace
