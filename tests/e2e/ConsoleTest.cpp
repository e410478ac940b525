// The in-game console in the running program: the console key opens it,
// commands are typed key by key through the active (US) keyboard layout and
// executed with Enter; the engine's log holds each executed line and its
// answer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/e2e/TypingScript.h>

namespace {

using namespace e2e_test;

struct Exchange {
  std::string line;
  std::string answer;  // UTF-8, as the log holds it; "" for none
};

class Console : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  }

  // Opens the console at the main menu, executes the lines and closes the
  // program; its exit status.
  int runCommands(const std::vector<Exchange>& exchanges, bool enabled) {
    TypingScript script;
    script.wait("HAUPTMENU").key(DIK_GRAVE);
    for (const Exchange& exchange : exchanges) {
      script.command(exchange.line);
    }
    script.key(DIK_GRAVE).close();
    std::vector<std::string> arguments;
    if (enabled) {
      arguments = {"-ENABLE_INGAME_CONSOLE", "1"};
    }
    return waitForEnd(start(script.text(), arguments));
  }

  std::string engineLog() const { return read(scratch_ / "logs" / "ZelvoEngine.log"); }
};

// The object commands and the scene graph's commands on the test world, in
// the order a user tries them: load, list, move, take out of and back into
// the scene graph, remove, and remove the rest of what was loaded (the
// removed object no longer counts).
TEST_F(Console, ObjectAndSceneGraphCommandsAnswerInTheLog) {
  const std::vector<Exchange> exchanges = {
      {"OBJ_LoadFile data\\Objekte\\testwelt.obj 1", "11 Objekte geladen"},
      {"OBJ_SetPosition Postauto 4 0 -2", "Objekt auf Position 4 0 -2"},
      {"OBJ_SetScale Haus_Ost 2 1 2", "Objekt skaliert auf 2 1 2"},
      {"SG_removeObject Postauto", "Objekt entfernt!"},
      {"SG_addObject Postauto", "Objekt hinzugef\xC3\xBCgt!"},
      {"SG_addObject Nirgends", "Objekt nicht gefunden!"},
      {"OBJ_Remove Postauto Nirgends", "Postauto Objekt entfernt!\nNirgends nicht gefunden!"},
      {"SG_addObject Postauto", "Objekt nicht gefunden!"},
      {"OBJ_Remove_Last_Loaded", "10 Objekte entfernt"},
      {"SG_getAllObjectNames", ""},
      {"OBJ_Unbekannt 1", "Befehl nicht gefunden!"},
  };
  ASSERT_EQ(runCommands(exchanges, true), 0);
  // In order and nothing between: the emptied scene graph lists nothing.
  std::string logged;
  for (const Exchange& exchange : exchanges) {
    logged += "Console: " + exchange.line + "\n" + exchange.answer +
              (exchange.answer.empty() ? "" : "\n");
  }
  EXPECT_NE(engineLog().find(logged), std::string::npos) << logged;
}

// The listing names every object of the scene graph with its position.
TEST_F(Console, TheSceneGraphListsTheLoadedObjects) {
  ASSERT_EQ(runCommands({{"OBJ_LoadFile data\\Objekte\\testwelt.obj 1", ""},
                         {"OBJ_SetPosition Postauto 4 0 -2", ""},
                         {"SG_getAllObjectNames", ""}},
                        true),
            0);
  const std::string log = engineLog();
  const std::size_t listing = log.find("Console: SG_getAllObjectNames\n");
  ASSERT_NE(listing, std::string::npos);
  const std::string after = log.substr(listing);
  for (const char* entry : {"\nPostauto Pos: 4 0 -2\n", "\nHaus_Ost Pos: 10 0 10\n",
                            "\nStrasse Pos: 0 0 0\n", "\nLaterne_West Pos: "}) {
    EXPECT_NE(after.find(entry), std::string::npos) << entry;
  }
}

// Without the switch the console key does nothing, and nothing typed runs.
TEST_F(Console, WithoutTheSwitchNothingTypedRuns) {
  ASSERT_EQ(runCommands({{"OBJ_LoadFile data\\Objekte\\testwelt.obj 1", ""}}, false), 0);
  EXPECT_EQ(engineLog().find("Console: "), std::string::npos);
}

}  // namespace
