/*
 * Loads objects files given as text and checks which objects come out, in which order they are
 * rebuilt and which of them enter the scene graph. The fixture registers makers for "MESH" and
 * "STREET" only, and its objects note each rebuild in a shared log.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {
namespace {

TEST_F(ManagerTest, TheFactoryMakesMeshesForEveryTypeOutsideItsTable) {
  const auto loaded = load(
      LR"(<OBJEKTE>
      <OBJEKT NAME="Ohne"/>
      <OBJEKT NAME="Klein" TYPE="mesh"/>
      <OBJEKT NAME="Fremd" TYPE="SPACESHIP"/>
      <OBJEKT NAME="Instanz" TYPE="IMESH"/>
      <OBJEKT NAME="Figur" TYPE="ANI_MESH"/>
      <OBJEKT NAME="Ohne"/>
    </OBJEKTE>)");
  // Six elements less two leave four, in the order of the file and without gaps, so "Instanz" has
  // index 3.
  ASSERT_EQ(loaded.size(), 4u) << "the second \"Ohne\" and the kind without maker are left out";
  EXPECT_EQ(loaded[0]->getName(), L"Ohne");
  EXPECT_EQ(loaded[3]->getName(), L"Instanz");
  EXPECT_EQ(manager->findObject(L"Figur"), nullptr);
  EXPECT_NE(log().find("Objekt \"Figur\": objects of the kind ANI_MESH cannot be made in this "
                       "program; skipped"),
            std::string::npos);
}

TEST_F(ManagerTest, AllObjectsAreRebuiltLevelByLevel) {
  load(LR"(<OBJEKTE><OBJEKT NAME="A"/><OBJEKT NAME="B"/></OBJEKTE>)");
  EXPECT_EQ(rebuilds, (RebuildLog{{L"A", 0}, {L"B", 0}}));

  rebuilds.clear();
  load(LR"(<OBJEKTE><OBJEKT NAME="C"/><OBJEKT NAME="S" TYPE="STREET"/></OBJEKTE>)");
  // The level is the outer loop: both objects finish level 0 before either gets level 1. The
  // street needs two levels, so "C" is taken through both as well. "A" and "B" from the earlier
  // load are not rebuilt again.
  EXPECT_EQ(rebuilds, (RebuildLog{{L"C", 0}, {L"S", 0}, {L"C", 1}, {L"S", 1}}));

  rebuilds.clear();
  load(L"<OBJEKTE/>");
  EXPECT_TRUE(rebuilds.empty());
}

TEST_F(ManagerTest, TheNameListsOverrideWhereObjectsGo) {
  // The lists follow the objects in the file and still decide over them. "Beide" stands in both,
  // and being added wins.
  load(
      LR"(<OBJEKTE>
      <OBJEKT NAME="Default"/>
      <OBJEKT NAME="Beide"/>
      <OBJEKT NAME="Draussen"/>
      <OBJEKT NAME="Rein"><BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
      <OBJEKT NAME="Versteckt"><BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
      <ADD_2_SCENEGRAPH>"|Beide|" "|Rein|"</ADD_2_SCENEGRAPH>
      <DONTADD_2_SCENEGRAPH>"|Beide|" "|Draussen|"</DONTADD_2_SCENEGRAPH>
    </OBJEKTE>)");
  EXPECT_TRUE(inGraph(L"Default"));
  EXPECT_TRUE(inGraph(L"Beide"));
  EXPECT_FALSE(inGraph(L"Draussen"));
  EXPECT_TRUE(inGraph(L"Rein"));
  EXPECT_FALSE(inGraph(L"Versteckt"));
}

}  // namespace
}  // namespace objekt_test
