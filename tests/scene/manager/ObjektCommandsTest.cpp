/*
 * Types console lines at a manager that holds three boxes and compares the answer texts, then
 * looks at what the manager, the scene graph or the log holds afterwards. Lines go through
 * execute() and complete() of the fixture, that is through the console's signals, until the last
 * test calls the manager directly. The tables run from top to bottom on the same objects, so a row
 * can depend on what earlier rows left behind, and moving one can change the answers after it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleCommand.h>
#include <core/TypedConsoleCommand.h>
#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {
namespace {

class CommandsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // "Haus" and "Hof" share their first letter, so completing "H" has two answers while "B" has
    // one.
    load(LR"(<OBJEKTE><OBJEKT NAME="Box"/><OBJEKT NAME="Haus"/><OBJEKT NAME="Hof"/></OBJEKTE>)");
  }
};

TEST_F(CommandsTest, TransformCommandsAnswerWhatTheObjectHoldsNow) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* answer;
  };
  // Rows differ in the case of the command's name, which does not matter, and in how many numbers
  // follow. A command typed without arguments answers with its help text. The clone rows must come
  // before the OBJ_Remove row, which needs "Kopie" to exist. The last row answers 0 although the
  // fixture loaded three boxes: load() does not enter them in the list of the last load.
  const Case cases[] = {
      {L"OBJ_SetPosition Box", L"Objekt auf Position 0 0 0"},
      {L"OBJ_SetPosition Box 1 2", L"Objekt auf Position 1 2 0"},
      {L"obj_setposition Box 1.5 -2 1e6", L"Objekt auf Position 1.5 -2 1e+06"},
      {L"OBJ_SetPosition Nichts 1 2 3", L"Objekt nicht gefunden!"},
      {L"OBJ_SetScale Box 2 3 4", L"Objekt skaliert auf 2 3 4"},
      {L"OBJ_SetRotationYawPitchRoll Box 90 0 0", L"Objekt rotiert auf Yaw: 90 Pitch: 0 Roll: 0"},
      {L"OBJ_SetRotationEuler Box 0 0 0", L"Objekt rotiert auf Heading: 0 Attitude: 0 Bank: 0"},
      {L"OBJ_SETROTATIONQUATERNION Box 0 0 0 1", L"Objekt rotiert auf x: 0 y: 0 z: 0 w: 1"},
      // No rotation to normalise: the object keeps its own.
      {L"obj_SetRotationQuaternion Box 0 0 0", L"Objekt rotiert auf x: 0 y: 0 z: 0 w: 1"},
      {L"OBJ_SetPosition",
       L"OBJ_setPosition Objektname x y z; setzt das Objekt auf die "
       L"angegebene Position"},
      {L"OBJ_Clone Box Box", L"Objekt existiert bereits!"},
      {L"OBJ_Clone Nichts Kopie", L"Objekt nicht gefunden!"},
      {L"OBJ_Clone Box Kopie", L"Objekt kopiert!"},
      {L"OBJ_Remove Nichts Kopie", L"Nichts nicht gefunden!\nKopie Objekt entfernt!"},
      {L"OBJ_Remove_Last_Loaded", L"0 Objekte entfernt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
  }
  // The removal went on past the unknown "Nichts" and still took "Kopie" out.
  EXPECT_EQ(manager->findObject(L"Kopie"), nullptr);
  // The third row set this position; the failed row for "Nichts" and the later scale and rotation
  // rows must not have moved the box.
  expectNear(manager->findObject(L"Box")->getPosition(), D3DXVECTOR3(1.5f, -2, 1e6f));
}

TEST_F(CommandsTest, LightsAreToggledSilently) {
  // No light is called "Fehlt", since the fixture's services have none; the attachment still
  // exists and keeps its own lit state, which the command switches.
  Zelvo::SceneObjekt* lamp =
      manager->createObject(parseNode(LR"(<OBJEKT NAME="Lampe"><BASE_DATA><LIGHT_PARAMS>
        <LIGHT_ATTACH NAME="L" LIGHT_NAME="Fehlt"/></LIGHT_PARAMS></BASE_DATA></OBJEKT>)"));
  manager->addObject(lamp, true);
  // The command writes no answer, so the text execute() put in beforehand comes back. Here it
  // stands for silence, not for an unknown command.
  EXPECT_EQ(execute(L"OBJ_ToggleLicht Lampe 1"), L"Befehl nicht gefunden!");
  EXPECT_TRUE(lamp->getLights()[0]->isLit());
  execute(L"OBJ_ToggleLicht Lampe 0");
  EXPECT_FALSE(lamp->getLights()[0]->isLit());
  // There is nothing to compare for an unknown name; the line only has to return without touching
  // a missing object.
  execute(L"OBJ_ToggleLicht Nichts 1");
}

// The list of the last load follows its objects: one removed since is not
// touched again.
TEST_F(CommandsTest, LoadingAFileKeepsItsObjectsForRemovalAndTheSceneGraph) {
  writeFile("data/welt.obj", R"(<OBJEKTE>
      <OBJEKT NAME="Post"><BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
      <OBJEKT NAME="Mast"><BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
    </OBJEKTE>)");
  // Both objects ask to stay out of the scene graph with INSERT_IN_SCENEGRAPH="0"; the 1 after the
  // path puts them in regardless.
  EXPECT_EQ(execute(L"OBJ_LoadFile data\\welt.obj 1"), L"2 Objekte geladen");
  EXPECT_TRUE(inGraph(L"Post"));
  EXPECT_TRUE(inGraph(L"Mast"));
  EXPECT_EQ(execute(L"OBJ_Remove Post"), L"Post Objekt entfernt!");
  EXPECT_EQ(manager->getLastLoadedObjects().size(), 1u);
  EXPECT_EQ(execute(L"OBJ_Remove_Last_Loaded"), L"1 Objekte entfernt");
  EXPECT_EQ(manager->findObject(L"Mast"), nullptr);
  // The first removal emptied the list, so repeating it finds nothing and does not reach for
  // released objects.
  EXPECT_EQ(execute(L"OBJ_Remove_Last_Loaded"), L"0 Objekte entfernt");

  // del removes what was loaded again at once.
  EXPECT_EQ(execute(L"OBJ_LoadFile data\\welt.obj 1 0 1"), L"2 Objekte geladen");
  EXPECT_EQ(manager->findObject(L"Post"), nullptr);
  EXPECT_EQ(execute(L"OBJ_Remove_Last_Loaded"), L"0 Objekte entfernt");
}

// A file that does not load answers why, as the log says it, and loads
// nothing.
TEST_F(CommandsTest, AFileThatDoesNotLoadAnswersWhy) {
  // 300 nested elements lie clearly above the limit of 256 levels that the answer names.
  std::string deep;
  for (int i = 0; i < 300; ++i) {
    deep += "<A>";
  }
  writeFile("data/tief.obj", "<OBJEKTE>" + deep + "</OBJEKTE>");
  // The two files fail at different stages: this one yields a quoted text but no element, the next
  // one holds only blanks and yields no token at all.
  writeFile("data/leer.obj", R"("|nur Text|")");
  writeFile("data/nichts.obj", "  ");
  const struct {
    const wchar_t* typed;
    const wchar_t* answer;
  } cases[] = {
      {L"OBJ_LoadFile data\\fehlt.obj", L"Datei nicht geladen: data\\fehlt.obj nicht gefunden!"},
      {L"OBJ_LoadFile data\\tief.obj",
       L"Datei nicht geladen: Node: A nested deeper than 256 levels, file refused"},
      {L"OBJ_LoadFile data\\leer.obj", L"Datei nicht geladen: No element found"},
      {L"OBJ_LoadFile data\\nichts.obj", L"Datei nicht geladen: Tokens found: 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
    // The prefix "Datei nicht geladen: " is 21 characters long, so what remains is the bare
    // reason, such as "No element found". Changing the prefix means changing this number.
    const std::wstring reason = std::wstring(c.answer).substr(21);  // all ASCII
    EXPECT_NE(log().find(std::string(reason.begin(), reason.end())), std::string::npos) << c.typed;
  }
  EXPECT_TRUE(manager->getLastLoadedObjects().empty());
}

// A number beyond a float's range (an infinity) is refused like a
// quaternion of length 0: the object keeps what it holds, the answer shows
// it, and the log says which number was refused.
TEST_F(CommandsTest, NumbersBeyondAFloatAreRefused) {
  // A float ends near 3.4e38, so 1e39 is out of range. One bad number refuses the whole command:
  // "2 2 -1e400" leaves the scale at 1 1 1 and does not apply the two valid numbers. The log
  // repeats the command's name as it was typed. The row that does change the scale stands last,
  // because the scale rows before it expect 1 1 1.
  const struct {
    const wchar_t* typed;
    const wchar_t* answer;
    const char* logged;
  } cases[] = {
      {L"OBJ_SetScale Box 1e39 1 1", L"Objekt skaliert auf 1 1 1", "OBJ_SetScale: 1e39"},
      {L"OBJ_SetScale Box 2 2 -1e400", L"Objekt skaliert auf 1 1 1", "OBJ_SetScale: -1e400"},
      {L"OBJ_SetPosition Box 0 1e39 0", L"Objekt auf Position 0 0 0", "OBJ_SetPosition: 1e39"},
      {L"OBJ_SetRotationYawPitchRoll Box 1e39 0 0", L"Objekt rotiert auf Yaw: 0 Pitch: 0 Roll: 0",
       "OBJ_SetRotationYawPitchRoll: 1e39"},
      {L"OBJ_SetRotationEuler Box 0 0 1e39", L"Objekt rotiert auf Heading: 0 Attitude: 0 Bank: 0",
       "OBJ_SetRotationEuler: 1e39"},
      {L"obj_SetRotationQuaternion Box 0 0 0 1e39", L"Objekt rotiert auf x: 0 y: 0 z: 0 w: 1",
       "obj_SetRotationQuaternion: 1e39"},
      // Finite, but too long to normalise in floats.
      {L"obj_SetRotationQuaternion Box 3e38 3e38 0 0", L"Objekt rotiert auf x: 0 y: 0 z: 0 w: 1",
       nullptr},
      // The largest float is a scale like any other.
      {L"OBJ_SetScale Box 3.4e38 1 1", L"Objekt skaliert auf 3.4e+38 1 1", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
    // Rows without a log text are checked by their answer alone.
    if (c.logged) {
      EXPECT_NE(log().find(std::string(c.logged) + " lies beyond the range of a float"),
                std::string::npos)
          << c.typed;
    }
  }
}

// The scene graph's commands find the objects through the manager.
TEST_F(CommandsTest, TheSceneGraphCommandsFindRegisteredObjects) {
  // "Schuppen" is registered but kept out of the graph, so that the first SG_addObject has
  // something to do.
  load(
      LR"(<OBJEKTE><OBJEKT NAME="Schuppen"><BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
    </OBJEKTE>)");
  struct Case {
    const wchar_t* typed;
    const wchar_t* answer;
  };
  const Case cases[] = {
      {L"SG_addObject Schuppen", L"Objekt hinzugefügt!"},
      {L"SG_addObject Nichts", L"Objekt nicht gefunden!"},
      {L"SG_removeObject Schuppen", L"Objekt entfernt!"},
      {L"SG_removeObject Nichts", L"Objekt nicht gefunden!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
  }
  // inGraph() is also false for a name that is not registered. Adding the object once more shows
  // that SG_removeObject took it out of the graph only and left it with the manager.
  EXPECT_FALSE(inGraph(L"Schuppen"));
  execute(L"SG_addObject Schuppen");
  EXPECT_TRUE(inGraph(L"Schuppen"));
}

// What the console offers after the command name, sorted.
std::vector<std::wstring> offered(const std::vector<std::wstring>& candidates) {
  std::vector<std::wstring> rest;
  for (const std::wstring& candidate : candidates) {
    // Cuts up to the first blank: "OBJ_Remove Haus" becomes "Haus". A candidate without a blank
    // stays whole, because npos + 1 wraps to 0.
    rest.push_back(candidate.substr(candidate.find(L' ') + 1));
  }
  // Sorting keeps the expectations independent of the order in which candidates arrive.
  std::sort(rest.begin(), rest.end());
  return rest;
}

TEST_F(CommandsTest, CompletesObjectNamesByTheirBeginning) {
  using Names = std::vector<std::wstring>;
  EXPECT_EQ(offered(complete(L"OBJ_Remove H")), (Names{L"Haus", L"Hof"}));
  EXPECT_EQ(offered(complete(L"OBJ_SetPosition ")), (Names{L"Box", L"Haus", L"Hof"}));
  // Only the last word is completed; the file name before it stays part of the candidate.
  EXPECT_EQ(offered(complete(L"OBJ_SaveObject datei.sav H")),
            (Names{L"datei.sav Haus", L"datei.sav Hof"}));
  EXPECT_EQ(offered(complete(L"OBJ_ToggleLicht B")), (Names{L"Box"}));
  // The argument after the name is no object name, so nothing is offered.
  EXPECT_TRUE(complete(L"OBJ_ToggleLicht Box 1").empty());
}

// The manager's own onCommand and completeArguments carry out and complete
// every "OBJ_" command, its editor's and its saver's too.
TEST_F(CommandsTest, TheManagerRunsAndCompletesEveryObjCommandItself) {
  struct Case {
    const wchar_t* name;
    const wchar_t* typed;
    const wchar_t* answer;
  };
  const Case cases[] = {
      {L"OBJ_SetPosition", L"OBJ_SetPosition Box 1 2 3", L"Objekt auf Position 1 2 3"},
      {L"obj_seteditobject", L"OBJ_SetEditObject Haus", L"Objekt wird bearbeitet!"},
      {L"OBJ_Unbekannt", L"OBJ_Unbekannt", L"unbeantwortet"},
  };
  for (const Case& c : cases) {
    Zelvo::ConsoleCommand command(c.name, 0, L"");
    Zelvo::TypedConsoleCommand line(c.typed);
    // The preset shows whether the manager answered: for "OBJ_Unbekannt" it must come back
    // unchanged.
    line.setAnswer(L"unbeantwortet");
    manager->onCommand(command, line);
    EXPECT_EQ(line.getAnswer(), c.answer) << c.typed;
  }
  // Set by the second row of the table.
  EXPECT_EQ(manager->getEditorState().editObject.get(), manager->findObject(L"Haus"));

  using Names = std::vector<std::wstring>;
  Names completions;
  manager->completeArguments(Zelvo::TypedConsoleCommand(L"OBJ_Remove B"), completions);
  manager->completeArguments(Zelvo::TypedConsoleCommand(L"OBJ_SetEditObject Hau"), completions);
  manager->completeArguments(Zelvo::TypedConsoleCommand(L"OBJ_SaveObject datei.sav Ho"),
                             completions);
  // Each call appends to the same list, one match per call, hence the order of the calls. The
  // manager gives the arguments alone, whereas the console's candidates carry the command's name
  // that offered() cuts off.
  EXPECT_EQ(completions, (Names{L"Box", L"Haus", L"datei.sav Hof"}));
}

}  // namespace
}  // namespace objekt_test
