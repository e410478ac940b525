// What a player's log holds: the program started without any switch of the
// log writes refused input and damaged files to "logs/logfile.log", so that
// a player who reports a problem has something to send.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/e2e/TypingScript.h>

namespace {

using namespace e2e_test;

class PlayerLog : public GameRunTest {};

// A profile file cut short is kept aside; in the console a file nested too
// deep is refused with its reason, and a placement asking for billions of
// copies is cut to its node's limit and then to the file's budget. Each of
// these lines reaches the program-wide log with no switch but the console's.
TEST_F(PlayerLog, RefusedInputAndAKeptProfileReachTheLogWithoutSwitches) {
  const std::string profile = kOneProfile.substr(0, kOneProfile.size() - 10);  // no "</PROFILE>"
  writeNodeFile(saveFolder() / "profile.prf", profile);
  std::string deep;
  for (int i = 0; i < 300; ++i) {
    deep += "<A>";
  }
  writeNodeFile(file("tief.obj"), "<OBJEKTE>" + deep + "</OBJEKTE>");
  writeNodeFile(file("viele.obj"), R"(<OBJEKTE><OBJEKT NAME="Stein"/>
      <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Stein"/><RANDOM ANZAHL="2147483647"/>
      </OBJEKT_ANORDNUNG></OBJEKTE>)");
  // The note of the damaged file stands over the main menu; the console
  // opens over it.
  TypingScript script;
  script.wait("FILENOTEMENU").key(DIK_GRAVE);
  script.command("OBJ_LoadFile tief.obj").command("OBJ_LoadFile viele.obj");
  script.key(DIK_GRAVE).close();
  ASSERT_EQ(waitForEnd(
                startWithSwitches(scratch_.path(), script.text(), {"-ENABLE_INGAME_CONSOLE", "1"})),
            0);

  const std::string log = read(scratch_ / "logs" / "logfile.log");
  for (const std::string line : {
           "profile.prf is cut short; kept as ",
           "Node: A nested deeper than 256 levels, file refused",
           "OBJEKT_ANORDNUNG RANDOM: ANZAHL 2147483647 is cut to 100000",
           "Objects file: its budget of 10000 copies is spent",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // The console shows the reason, and what the budget still made.
  const std::string console = read(scratch_ / "logs" / "ZelvoEngine.log");
  EXPECT_NE(console.find("Console: OBJ_LoadFile tief.obj\nDatei nicht geladen: Node: A nested "
                         "deeper than 256 levels, file refused\n"),
            std::string::npos);
  EXPECT_NE(console.find("Console: OBJ_LoadFile viele.obj\n10001 Objekte geladen\n"),
            std::string::npos);
  // Information is written only when asked for.
  EXPECT_EQ(log.find("Console: "), std::string::npos);
}

}  // namespace
