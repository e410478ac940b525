/*
 * Saves objects through the console's commands, reads the files back and checks their elements,
 * the answers and the result of a second save. The files lie in the folder "data" that the fixture
 * creates first. Some commands write only transforms, others whole objects, and copies can be
 * grouped under the source they were cloned from.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {
namespace {

class SavingTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    writeFile("data/welt.obj", "<OBJEKTE/>");  // the folder the files go to
    load(
        LR"(<OBJEKTE>
        <OBJEKT NAME="Haus"><BASE_DATA><POSITION X="1" Y="2" Z="3"/></BASE_DATA></OBJEKT>
        <OBJEKT NAME="Van"><BASE_DATA><SCALE X="2" Y="2" Z="2"/></BASE_DATA></OBJEKT>
      </OBJEKTE>)");
  }

  // The file written, read back.
  static Zelvo::XMLNode written(const std::wstring& path) {
    Zelvo::XMLNode root;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // load the test goes on with whatever the node holds.
    EXPECT_TRUE(root.load(path, 0)) << "the file was not written";
    return root;
  }
};

TEST_F(SavingTest, TransformsAreWrittenPerFoundNameWithOneLineEach) {
  // Each name gets a line of its own, and an unknown one does not stop the file from being
  // written.
  EXPECT_EQ(execute(L"OBJ_SaveObjectTransform data\\t.sav Haus Nichts"),
            L"Haus  wird gespeichert!\nNichts nicht gefunden!\nDaten gespeichert!");
  const Zelvo::XMLNode root = written(L"data\\t.sav");
  EXPECT_EQ(root.name.str(), L"TRANSFORMS");
  ASSERT_EQ(root.countChildren(L"INSTANZ"), 1u);
  const Zelvo::XMLNode& record = *root.getChild(L"INSTANZ");
  EXPECT_EQ(record.getAttribute(L"NAME")->getValue(), L"Haus");
  const Zelvo::XMLNode& position = *record.getChild(L"POSITION");
  EXPECT_EQ(position.getAttribute(L"Z")->getValue(), L"3");
  // The loaded file gave "Haus" only a position; the record still carries the identity rotation
  // and the scale 1.
  EXPECT_EQ(record.getChild(L"ROTATION_QUAT")->getAttribute(L"W")->getValue(), L"1");
  EXPECT_EQ(record.getChild(L"SCALE")->getAttribute(L"X")->getValue(), L"1");

  // Copies are saved under their source.
  execute(L"OBJ_Clone Van Van2");
  // "Van2" is a copy, so the answer and the file name its source "Van" with one instance. "Haus"
  // has no copies and counts 0.
  EXPECT_EQ(execute(L"OBJ_SaveObjectTransform_Instances data\\i.sav Van2 Haus"),
            L"Van 1 werden gespeichert!\nHaus 0 werden gespeichert!\nDaten gespeichert!");
  const Zelvo::XMLNode instances = written(L"data\\i.sav");
  EXPECT_EQ(instances.getChild(L"INSTANZEN")->getAttribute(L"BASENAME")->getValue(), L"Van");
  EXPECT_EQ(instances.getChild(L"INSTANZEN")->countChildren(L"INSTANZ"), 1u);
}

TEST_F(SavingTest, ObjectsAreWrittenWholeAndAFailedWriteSaysSo) {
  EXPECT_EQ(execute(L"OBJ_SaveObject data\\o.sav Nichts"), L"Nichts nicht gefunden!");
  // Nothing was found, yet the file exists with a root that has no children.
  EXPECT_EQ(written(L"data\\o.sav").countChildren(L""), 0u);
  EXPECT_EQ(execute(L"OBJ_SaveObject data\\o.sav Haus Van"), L"\nObjekt gespeichert!");
  EXPECT_EQ(written(L"data\\o.sav").countChildren(L"OBJEKT"), 2u);
  // A source without copies counts as 1 here, not as 0 like "Haus" in
  // OBJ_SaveObjectTransform_Instances: the source itself is saved too.
  EXPECT_EQ(execute(L"OBJ_SaveObject_Instances data\\v.sav Van 2"),
            L"Van 1 werden gespeichert!\nObjekte gespeichert!");

  // A folder that is a file cannot hold the save file.
  struct Case {
    const wchar_t* typed;
    const wchar_t* answer;
  };
  // data\o.sav was written as a file above, so no path below it can be opened. The lines for the
  // objects are answered before the write fails, and only the last line tells of the failure.
  const Case failures[] = {
      {L"OBJ_SaveObject data\\o.sav\\x.sav Haus", L"\nSpeichern fehlgeschlagen!"},
      {L"OBJ_SaveObjectTransform data\\o.sav\\x.sav Haus",
       L"Haus  wird gespeichert!\nSpeichern fehlgeschlagen!"},
      {L"OBJ_SaveObject_Instances data\\o.sav\\x.sav Haus",
       L"Haus 1 werden gespeichert!\nSpeichern fehlgeschlagen!"},
      {L"OBJ_SaveAllVisibleObjects data\\o.sav\\x.sav", L"\nSpeichern fehlgeschlagen!"},
  };
  for (const Case& c : failures) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
  }
}

TEST_F(SavingTest, AllVisibleInstancesAreWrittenOncePerSource) {
  execute(L"OBJ_Clone Van Van2");
  execute(L"OBJ_Clone Van Van3");
  execute(L"OBJ_Clone Van Van4");
  for (const wchar_t* name : {L"Van2", L"Van3", L"Van4"}) {
    graph->addObject(manager->findObject(name), true);
  }
  // The name after the mode is left out of the save: of three copies two remain, in one group for
  // their source.
  EXPECT_EQ(execute(L"OBJ_SaveAllVisibleObjects data\\a.sav 0 Van4"), L"\nObjekte gespeichert!");
  const Zelvo::XMLNode root = written(L"data\\a.sav");
  ASSERT_EQ(root.countChildren(L"OBJEKT_ANORDNUNG"), 1u) << "Haus has no instances";
  EXPECT_EQ(root.countChildren(L"OBJEKT"), 0u);
  const Zelvo::XMLNode& group = *root.getChild(L"OBJEKT_ANORDNUNG");
  EXPECT_EQ(group.getChild(L"SRC_OBJECT")->getAttribute(L"NAME")->getValue(), L"Van");
  EXPECT_EQ(group.getChild(L"INSTANZEN")->countChildren(L"INSTANZ"), 2u);

  // In this mode the copies are written as objects of their own instead of a group, 2 + 3 = 5.
  execute(L"OBJ_SaveAllVisibleObjects data\\b.sav 3");
  EXPECT_EQ(written(L"data\\b.sav").countChildren(L"OBJEKT"), 5u)
      << "both sources and the three copies in the graph";
}

// Saving what was loaded and loading it again writes the same bytes.
TEST_F(SavingTest, LoadSaveLoadGivesTheSameFile) {
  execute(L"OBJ_SaveObject data\\erste.sav Haus Van");
  // Names are registered once, so the loaded objects would be refused if the old ones were still
  // there.
  execute(L"OBJ_Remove Haus Van");
  EXPECT_EQ(execute(L"OBJ_LoadFile data\\erste.sav"), L"2 Objekte geladen");
  execute(L"OBJ_SaveObject data\\zweite.sav Haus Van");
  const std::string first =
      testing_support::WorkFolder::read(std::filesystem::path("data/erste.sav"));
  const std::string second =
      testing_support::WorkFolder::read(std::filesystem::path("data/zweite.sav"));
  // Two empty texts would compare equal as well and prove nothing.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace objekt_test
