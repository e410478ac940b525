/*
 * Checks how log lines are filtered, indented, coloured and sent to a module's own file, the
 * program-wide logfile.log and the console. Tests write through a ModuleLogger or globalLog() and
 * compare what arrives at each place. A ModuleLogger built with true also hands its lines and its
 * indents to the program-wide log, which applies its own thresholds before it writes to
 * logfile.log and the console. Thresholds, nesting, enable count and console are shared state, so
 * every test relies on the fixture to start from known settings.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <core/GlobalLogger.h>
#include <core/LogConsole.h>
#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/ModuleLogger.h>
#include <tests/core/LogFolder.h>

namespace {

namespace fs = std::filesystem;
using namespace Zelvo;

// Runs each test in a scratch folder with a "logs" folder, the program's log
// files reopened there, console output captured and the program-wide log in
// its initial state; everything is put back afterwards.
class Logging : public ::testing::Test {
 protected:
  void SetUp() override {
    globalLog().showConsole(true);
    // A test may have freed the process's console through a logger of its own.
    LogConsole::instance().allocate();
    LogConsole::instance().captureInto(&console_);
  }

  void TearDown() override {
    // The capture points at a member of this fixture, so it has to end before the fixture is
    // destroyed.
    LogConsole::instance().captureInto(nullptr);
    globalLog().showConsole(false);
  }

  std::string read(const std::string& name) const { return logs_.log(name); }

  // Built before SetUp() and destroyed after TearDown(), so the log is reset before the console is
  // shown and its settings go back last.
  testing_support::LogFolder logs_;
  std::wstring console_;
};

TEST_F(Logging, ErrorIsIndentedByEachLogsOwnNesting) {
  ModuleLogger log(L"Test.log", true);
  log.indent();
  log.indent();
  globalLog().indent();
  log.write(100, LogType::Error, L"Zelvo::Test::run failed\n");

  // The module's two indents also count in the program-wide log, on top of its own one: 2 tabs in
  // Test.log, 2 + 1 = 3 in logfile.log. The console uses two spaces a level, so three levels give
  // six spaces.
  EXPECT_EQ(read("Test.log"), "\t\tERROR Zelvo::Test::run failed\n");
  EXPECT_EQ(read("logfile.log"), "\t\t\tERROR Zelvo::Test::run failed\n");
  EXPECT_EQ(console_, L"      ERROR Zelvo::Test::run failed\n");
  EXPECT_EQ(LogConsole::instance().textAttribute(), LogConsole::kRed);

  // Takes back the module's two levels in both logs; the level set directly on globalLog()
  // remains.
  log.unindent();
  log.unindent();
  EXPECT_EQ(log.nesting(), 0);
  EXPECT_EQ(globalLog().nesting(), 1);
}

TEST_F(Logging, LinesWithoutIndentStartAtTheMargin) {
  ModuleLogger log(L"Test.log", true);
  log.indent();
  log.write(10, LogType::Information, L"plain\n", false);
  EXPECT_EQ(read("Test.log"), "plain\n");
  EXPECT_EQ(read("logfile.log"), "plain\n");
}

TEST_F(Logging, HighThresholdsLeaveOnlyTheModuleFile) {
  // The line's level of 100 is below 200, so the program-wide log drops it for its file and the
  // console. The module's own file is not measured against this threshold.
  globalLog().setThreshold(200, LogMask::All);
  ModuleLogger log(L"Test.log", true);
  log.write(100, LogType::Error, L"Zelvo::Test::run\n");
  EXPECT_EQ(read("Test.log"), "ERROR Zelvo::Test::run\n");
  EXPECT_EQ(read("logfile.log"), "");
  EXPECT_EQ(console_, L"");
}

TEST_F(Logging, EnableCountZeroSilencesEveryLog) {
  // Unlike a threshold of the program-wide log, a count of zero stops the module's own file as
  // well.
  setLogEnableCount(0);
  ModuleLogger log(L"Test.log", true);
  log.write(100, LogType::Error, L"lost\n");
  globalLog().write(100, LogType::Error, L"lost\n");
  EXPECT_EQ(read("Test.log"), "");
  EXPECT_EQ(read("logfile.log"), "");
  EXPECT_EQ(console_, L"");
}

TEST_F(Logging, ThresholdMaskSelectsTheThresholds) {
  // Mask 6 reaches the warning and information thresholds together, and mask 0 changes none.
  const struct {
    int mask;
    int error, warning, info;
  } cases[] = {
      {LogMask::Error, 30, 0, 0},       {LogMask::Warning, 0, 30, 0},
      {LogMask::Information, 0, 0, 30}, {6, 0, 30, 30},
      {LogMask::All, 30, 30, 30},       {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Without this reset, the 30 set by an earlier case would still stand where the next one
    // expects 0.
    globalLog().restore(GlobalLogger::Settings{});
    globalLog().setThreshold(30, c.mask);
    EXPECT_EQ(globalLog().errorThreshold(), c.error) << c.mask;
    EXPECT_EQ(globalLog().warningThreshold(), c.warning) << c.mask;
    EXPECT_EQ(globalLog().infoThreshold(), c.info) << c.mask;
  }
}

TEST_F(Logging, EachTypeMeetsItsThresholdAndColour) {
  globalLog().setThreshold(70, LogMask::Error);
  globalLog().setThreshold(60, LogMask::Warning);
  globalLog().setThreshold(50, LogMask::Information);
  // A level equal to the threshold is printed. Other has no threshold of its own but shares the
  // one for information: 49 is dropped and 50 passes, only in a different colour.
  const struct {
    int type;
    int level;
    bool printed;
    int colour;
  } cases[] = {
      {LogType::Other, 49, false, 0},       {LogType::Other, 50, true, LogConsole::kGrey},
      {LogType::Information, 49, false, 0}, {LogType::Information, 50, true, LogConsole::kGreen},
      {LogType::Warning, 59, false, 0},     {LogType::Warning, 60, true, LogConsole::kDarkYellow},
      {LogType::Error, 69, false, 0},       {LogType::Error, 70, true, LogConsole::kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
    console_.clear();
    // Clears the colour left by the previous case, so that the check below sees only what this
    // write sets.
    LogConsole::instance().setTextAttribute(-1);
    globalLog().write(c.level, c.type, L"line\n");
    EXPECT_EQ(!console_.empty(), c.printed);
    if (c.printed) {
      EXPECT_EQ(LogConsole::instance().textAttribute(), c.colour);
    }
  }

  // Unknown types pass whatever their level and keep the current colour.
  console_.clear();
  globalLog().write(-5, 9, L"odd\n");
  EXPECT_EQ(console_, L"odd\n");
  // Red is left over from the last row of the table, the Error at level 70.
  EXPECT_EQ(LogConsole::instance().textAttribute(), LogConsole::kRed);
}

TEST_F(Logging, HidingBeforeTheFirstShowCreatesNoConsole) {
  // A logger of its own, whose console state is separate from that of globalLog() while its lines
  // still go to logfile.log.
  GlobalLogger log;
  log.showConsole(false);
  EXPECT_FALSE(log.hasConsole());
  log.write(100, LogType::Error, L"dropped\n");
  EXPECT_EQ(console_, L"");
  EXPECT_EQ(read("logfile.log"), "ERROR dropped\n");

  log.showConsole(true);
  ASSERT_TRUE(log.hasConsole());
  LogConsole::instance().captureInto(&console_);
  log.write(100, LogType::Error, L"shown\n");
  log.showConsole(false);
  log.write(100, LogType::Error, L"hidden\n");
  log.showConsole(true);
  log.write(100, LogType::Error, L"again\n");
  // The line written while the console was hidden is lost there; it is not held back for the next
  // show.
  EXPECT_EQ(console_, L"ERROR shown\nERROR again\n");
}

TEST_F(Logging, ScopeWritesTheEntryLineAndIndentsUntilItEnds) {
  ModuleLogger log(L"Test.log", true);
  {
    // The name is written before the indent is added, so it stands one level left of "inside". The
    // end of the block takes the indent back in both logs, which leaves the program-wide nesting
    // at 0.
    LogScope scope(log, L"Zelvo::Test::run");
    log.write(20, LogType::Information, L"inside\n");
  }
  log.write(20, LogType::Information, L"after\n");
  EXPECT_EQ(read("Test.log"), "Zelvo::Test::run\n\tinside\nafter\n");
  EXPECT_EQ(console_, L"Zelvo::Test::run\n  inside\nafter\n");
  EXPECT_EQ(globalLog().nesting(), 0);
}

TEST_F(Logging, FilesHoldUtf8WhateverTheText) {
  // Passing false keeps the lines out of the program-wide log, so logfile.log stays empty below.
  ModuleLogger log(L"Test.log", false);
  log.write(10, LogType::Information, L"Aufl\u00f6sung l\u00e4dt \u20ac\n");
  // A surrogate pair split between two writes still becomes one character.
  log.write(10, LogType::Information, L"pair \xD83D");
  // Half a pair has no UTF-8 form, so the logger has to keep D83D until DE00 arrives. Together
  // they give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is f0 9f 98 80 in UTF-8.
  log.write(10, LogType::Information, L"\xDE00 split\n");
  // The literal is broken after \xa4 because the "d" that follows is a hex digit and would be read
  // as part of the escape.
  EXPECT_EQ(read("Test.log"),
            "Aufl\xc3\xb6sung l\xc3\xa4"
            "dt \xe2\x82\xac\npair \xf0\x9f\x98\x80 split\n");
  EXPECT_EQ(read("logfile.log"), "");
}

TEST_F(Logging, MissingLogsFolderLosesOnlyTheFile) {
  // The folder has to go before the logger is built, since isOpen() is checked right after
  // construction.
  fs::remove_all("logs");
  ModuleLogger log(L"Test.log", true);
  EXPECT_FALSE(log.isOpen());
  log.write(10, LogType::Information, L"console only\n");
  EXPECT_EQ(console_, L"console only\n");
}

TEST_F(Logging, EveryModuleHasItsOwnFile) {
  // directory_iterator returns entries in no fixed order, so they are compared as a set. No test
  // line has been written yet: the files exist as soon as the logs are reopened, and a module
  // added or removed has to be changed here too.
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator("logs")) {
    files.insert(entry.path().filename().string());
  }
  const std::set<std::string> expected = {"ZelvoTexture2D.log",
                                          "ZelvoTexture3D.log",
                                          "ZelvoTextureCube.log",
                                          "ZelvoTextureManager.log",
                                          "ZelvoRenderInterface.log",
                                          "MyXML.log",
                                          "ZelvoEngine.log",
                                          "ZelvoInputInterface.log",
                                          "ZelvoEffect.log",
                                          "ZelvoEffectManager.log",
                                          "ZelvoFile.log",
                                          "ZelvoGOBFile.log",
                                          "ZelvoGOBManager.log",
                                          "ZelvoFileManager.log",
                                          "ZelvoMesh.log",
                                          "ZelvoMeshManager.log",
                                          "ZelvoAniMesh.log",
                                          "SoundInterface.log",
                                          "mysocketplayer.log",
                                          "mysocket.log",
                                          "logfile.log"};
  EXPECT_EQ(files, expected);

  moduleLog(LogModule::XML).write(10, LogType::Information, L"xml\n");
  moduleLog(LogModule::Socket).write(10, LogType::Information, L"socket\n");
  EXPECT_EQ(read("MyXML.log"), "xml\n");
  EXPECT_EQ(read("mysocket.log"), "socket\n");
  // Both modules pass their lines on, so the shared file holds them in the order of writing.
  EXPECT_EQ(read("logfile.log"), "xml\nsocket\n");
}

}  // namespace
