#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/crt/Rand.h>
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
  EXPECT_EQ(rebuilds, (RebuildLog{{L"C", 0}, {L"S", 0}, {L"C", 1}, {L"S", 1}}));

  rebuilds.clear();
  load(L"<OBJEKTE/>");
  EXPECT_TRUE(rebuilds.empty());
}

TEST_F(ManagerTest, TheNameListsOverrideWhereObjectsGo) {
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

// Placed copies: instances of the source OBJEKT_OVERRIDE names (limited to
// the table; missing sources are dropped), at the keys each INSTANZ gives
// over its source's transform, named as saved while the name is free.
TEST_F(ManagerTest, PlacementsMakeInstancesOfTheirSourcesAtTheGivenPlaces) {
  platform::crt::srand(1);
  const auto loaded = load(
      LR"(<OBJEKTE>
      <OBJEKT NAME="Haus"><BASE_DATA><POSITION X="1" Y="2" Z="3"/><SCALE X="2" Y="2" Z="2"/>
        </BASE_DATA></OBJEKT>
      <OBJEKT NAME="Baum"/>
      <OBJEKT NAME="Baum_alt"/>
      <OBJEKT_ANORDNUNG>
        <SRC_OBJECT NAME="Fehlt"/> <SRC_OBJECT NAME="Haus" PROP="1"/> <SRC_OBJECT NAME="Baum" PROP="3"/>
        <INSTANZEN MIN_Y="0">
          <INSTANZ OBJEKT_OVERRIDE="0"/>
          <INSTANZ NAME="Baum_neu" OBJEKT_OVERRIDE="7"><POSITION X="5" Y="-4"/></INSTANZ>
          <INSTANZ NAME="Baum_alt" OBJEKT_OVERRIDE="-2" MULTIPLY_SCALES="1"><SCALE Y="3"/>
            <ROTATION_QUAT Z="2" W="0"/></INSTANZ>
          <INSTANZ OBJEKT_OVERRIDE="1"><ROTATION_QUAT W="0"/></INSTANZ>
        </INSTANZEN>
        <RANDOM ANZAHL="3"/>
      </OBJEKT_ANORDNUNG>
    </OBJEKTE>)");
  ASSERT_EQ(loaded.size(), 7u);
  const struct {
    Zelvo::SceneObjekt* copy;
    const wchar_t* source;
    D3DXVECTOR3 position;
    D3DXVECTOR3 scale;
    float rotationZ;
  } cases[] = {{loaded[3], L"Haus", {1, 2, 3}, {2, 2, 2}, 0},
               {loaded[4], L"Baum", {5, 0, 0}, {1, 1, 1}, 0},
               {loaded[5], L"Haus", {1, 2, 3}, {2, 6, 2}, 1},
               {loaded[6], L"Baum", {0, 0, 0}, {1, 1, 1}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy->getName());
    EXPECT_EQ(c.copy->getInstanceSource()->getName(), c.source);
    expectNear(c.copy->getPosition(), c.position);
    expectNear(c.copy->getScale(), c.scale);
    EXPECT_FLOAT_EQ(c.copy->getRotation().z, c.rotationZ);
    EXPECT_TRUE(inGraph(c.copy->getName())) << "its source is in the scene graph";
  }
  EXPECT_EQ(loaded[3]->getName(), L"Haus_INSTANZ_" + std::to_wstring(loaded[3]->getID()));
  EXPECT_EQ(loaded[4]->getName(), L"Baum_neu");
  EXPECT_EQ(loaded[5]->getName(), L"Haus_INSTANZ_" + std::to_wstring(loaded[5]->getID()))
      << "Baum_alt is taken";
  EXPECT_EQ(manager->findObject(L"Haus")->getInstances().size(), 2u);
  EXPECT_EQ(loaded[6]->getRotation().w, 1.0f) << "a quaternion of length 0 turns nothing";
  EXPECT_NE(log().find("a ROTATION_QUAT of length 0.000000 turns nothing"), std::string::npos);
  EXPECT_NE(log().find("OBJEKT_ANORDNUNG: RANDOM copies cannot be made in this program; skipped"),
            std::string::npos);
}

}  // namespace
}  // namespace objekt_test
