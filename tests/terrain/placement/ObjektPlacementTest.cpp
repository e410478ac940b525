/*
 * Placement nodes written as XML text are loaded into an object manager, and the copies that come
 * out are checked for their source, name, transform and scene graph. The usual path is world(),
 * which puts three fixed objects ahead of the placement, then the fixture's load(), whose placer
 * reads the placement nodes, then copiesOf(), which cuts the three objects off again. The sources'
 * shares, the entering of copies and the reading of counts are tested by direct calls instead.
 * Cases looped over one manager clear it first, because their worlds register the same names.
 * Mistakes in a node are expected to cost copies and leave a log line, not to stop the load.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLAttribute.h>
#include <terrain/placement/PlacementNodeReading.h>
#include <terrain/placement/PlacementSources.h>
#include <tests/terrain/placement/PlacementTestSupport.h>

namespace {

using placement_test::expectNear;
using placement_test::PlacementTest;

// Haus at (1, 2, 3) with scale 2 in the scene graph, Baum at (5, 0, 5)
// outside it, and the plane Hang rising 45 degrees along x from height 2.
std::wstring world(const std::wstring& placement) {
  // copiesOf() relies on exactly three objects standing ahead of the placement, so a fourth one
  // here needs a change there. Baum gives neither Y nor a scale, which the cases below expect to
  // read as 0 and (1, 1, 1). Hang is of the kind whose clone() returns null, so it serves as
  // terrain and as a source that cannot be copied.
  return LR"(<OBJEKTE>
      <OBJEKT NAME="Haus"><BASE_DATA><POSITION X="1" Y="2" Z="3"/>
        <SCALE X="2" Y="2" Z="2"/></BASE_DATA></OBJEKT>
      <OBJEKT NAME="Baum"><BASE_DATA INSERT_IN_SCENEGRAPH="0"><POSITION X="5" Z="5"/>
        </BASE_DATA></OBJEKT>
      <OBJEKT NAME="Hang" TYPE="HEIGHTMAP" BASE="2" SLOPE="45">
        <BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>)" +
         placement + L"</OBJEKTE>";
}

// The copies among what a file loaded: everything after its three objects.
std::vector<Zelvo::SceneObjekt*> copiesOf(const std::vector<Zelvo::SceneObjekt*>& loaded) {
  // ASSERT_GE would not compile in a function that returns a value, so the test goes on after a
  // failure here. The min() keeps the start inside the vector: with two objects loaded it gives
  // begin + 2, which is the end, and the result is empty.
  EXPECT_GE(loaded.size(), 3u);
  return {loaded.begin() + std::min<std::size_t>(3, loaded.size()), loaded.end()};
}

// A text shorter than the start compares unequal, since compare() cuts the length to what the text
// has.
bool startsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The world without a placement registers Haus and Baum, so that the sources can find them by
// name; the node is then handed over directly instead of through the placer.
TEST_F(PlacementTest, SourcesArePickedByTheirCumulativeShare) {
  load(world(L""));
  Zelvo::XMLNode node;
  // Haus has no PROP and counts 1, Baum counts 3. Fehlt with its 5 and the nameless entry with its
  // 9 must leave the sum as well as the list, so the sum is 4 and the shares end at 1 / 4 = 0.25
  // and 4 / 4 = 1.
  ASSERT_TRUE(
      node.load(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/>
      <SRC_OBJECT NAME="Fehlt" PROP="5"/><SRC_OBJECT NAME="Baum" PROP="3"/>
      <SRC_OBJECT PROP="9"/></OBJEKT_ANORDNUNG>)",
                1));
  Zelvo::LoadBudget budget;
  const Zelvo::PlacementSources sources(manager, terrain.context(), budget, node);
  ASSERT_EQ(sources.size(), 2u) << "names that are not registered drop out";
  EXPECT_EQ(sources.pick(0.0), 0u);
  // The upper bound of a share still belongs to it: 0.25 is Haus, and just above it Baum begins.
  EXPECT_EQ(sources.pick(0.25), 0u);
  EXPECT_EQ(sources.pick(0.26), 1u);
  EXPECT_EQ(sources.pick(1.0), 1u);
  EXPECT_EQ(sources.pick(1.5), 1u) << "beyond the last share: the last source";
}

TEST_F(PlacementTest, ExplicitCopiesTakeTheirSourcesPlaceOrTheirOwn) {
  // What one placement node must give: the source that is copied and the copy's final place and
  // scale, after the source's own values, the terrain and the lower limit have had their say.
  struct Case {
    const wchar_t* placement;
    const wchar_t* source;
    D3DXVECTOR3 position;
    D3DXVECTOR3 scale;
  };
  // An OBJEKT_OVERRIDE outside the list is clamped: 7 becomes the last index 1, and -2 becomes 0.
  // Baum's PROP of 1000 is there so that a draw by weight would hardly give Haus. Position and
  // scale are replaced axis by axis, so X="3" over (2, 2, 2) gives (3, 2, 2), while
  // MULTIPLY_SCALES turns Y="3" into 3 * 2 = 6. On Hang the source's height is added to the
  // ground, 2 + (2 + 1) = 5, but a map place takes the ground alone: 0.5 * 100 = 50 along x,
  // height 2 + 50 = 52. MIN_Y raises lower copies and leaves one that stands exactly on it.
  const Case cases[] = {
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN><INSTANZ/></INSTANZEN>)",
       L"Haus",
       {1, 2, 3},
       {2, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><SRC_OBJECT NAME="Baum"/>
          <INSTANZEN><INSTANZ OBJEKT_OVERRIDE="7"/></INSTANZEN>)",
       L"Baum",
       {5, 0, 5},
       {1, 1, 1}},
      {LR"(<SRC_OBJECT NAME="Haus"/><SRC_OBJECT NAME="Baum" PROP="1000"/>
          <INSTANZEN><INSTANZ OBJEKT_OVERRIDE="-2"/></INSTANZEN>)",
       L"Haus",
       {1, 2, 3},
       {2, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN><INSTANZ><POSITION X="10"/>
          <SCALE X="3"/></INSTANZ></INSTANZEN>)",
       L"Haus",
       {10, 2, 3},
       {3, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN><INSTANZ MULTIPLY_SCALES="1"><SCALE Y="3"/>
          </INSTANZ></INSTANZEN>)",
       L"Haus",
       {1, 2, 3},
       {2, 6, 2}},
      // On the terrain: lifted by its height (2 + x), or at a map place.
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN HEIGHTMAP="Hang"><INSTANZ/></INSTANZEN>)",
       L"Haus",
       {1, 5, 3},
       {2, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN HEIGHTMAP="Hang"><INSTANZ>
          <POSITION_PARAM X="0.5" Y="0.25"/></INSTANZ></INSTANZEN>)",
       L"Haus",
       {50, 52, 25},
       {2, 2, 2}},
      // A name that is no terrain: no terrain, the map place means nothing.
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN HEIGHTMAP="Baum"><INSTANZ>
          <POSITION_PARAM X="0.5" Y="0.25"/></INSTANZ></INSTANZEN>)",
       L"Haus",
       {1, 2, 3},
       {2, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN MIN_Y="10"><INSTANZ/></INSTANZEN>)",
       L"Haus",
       {1, 10, 3},
       {2, 2, 2}},
      {LR"(<SRC_OBJECT NAME="Haus"/><INSTANZEN MIN_Y="2"><INSTANZ/></INSTANZEN>)",
       L"Haus",
       {1, 2, 3},
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    // The next world brings Haus, Baum and Hang again. With the former ones still registered the
    // names would be taken, and findObject(c.source) below might answer with an object of an
    // earlier case.
    manager.clear();
    const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(
        load(world(L"<OBJEKT_ANORDNUNG>" + std::wstring(c.placement) + L"</OBJEKT_ANORDNUNG>")));
    ASSERT_EQ(copies.size(), 1u) << c.placement;
    Zelvo::SceneObjekt& copy = *copies[0];
    // The generated name is made of the source's name, "_INSTANZ_" and the copy's own ID, so it
    // differs between copies of one source.
    EXPECT_EQ(copy.getName(), c.source + std::wstring(L"_INSTANZ_") + std::to_wstring(copy.getID()))
        << c.placement;
    // The copy points back to the registered source object itself, and the registry finds the copy
    // under its generated name.
    EXPECT_EQ(copy.getInstanceSource(), manager.findObject(c.source)) << c.placement;
    EXPECT_EQ(manager.findObject(copy.getName()), &copy) << c.placement;
    expectNear(copy.getPosition(), c.position, c.placement);
    expectNear(copy.getScale(), c.scale, c.placement);
  }
}

// Three copies in the order of their nodes: one turned by angles, one with angles and a
// quaternion, and one that ROTATE_XZ tilts onto the terrain.
TEST_F(PlacementTest, ExplicitCopiesTurnAsGivenOrStandOnTheSlope) {
  const std::vector<Zelvo::SceneObjekt*> copies =
      copiesOf(load(world(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><INSTANZEN>
          <INSTANZ><ROTATION YAW="90"/></INSTANZ>
          <INSTANZ><ROTATION YAW="90"/><ROTATION_QUAT Y="2" W="0"/></INSTANZ></INSTANZEN>
          <INSTANZEN HEIGHTMAP="Hang" ROTATE_XZ="1"><INSTANZ><ROTATION_QUAT W="2"/></INSTANZ>
          </INSTANZEN></OBJEKT_ANORDNUNG>)")));
  ASSERT_EQ(copies.size(), 3u);
  D3DXQUATERNION yaw;
  // The node gives degrees and D3DX takes radians, so YAW 90 is pi / 2 here; y and w both come to
  // 0.7071.
  D3DXQuaternionRotationYawPitchRoll(&yaw, 1.5707963f, 0.0f, 0.0f);
  const D3DXQUATERNION& q0 = copies[0]->getRotation();
  // A quaternion and its negative are the same turn, so the signs are left out of the comparison.
  EXPECT_NEAR(std::abs(q0.y), std::abs(yaw.y), 1e-5f);
  EXPECT_NEAR(std::abs(q0.w), std::abs(yaw.w), 1e-5f);
  // The quaternion comes after the angles and is normalised.
  const D3DXQUATERNION& q1 = copies[1]->getRotation();
  // The node's (0, 2, 0, 0) has length 2 and becomes (0, 1, 0, 0), a half turn about y. If the yaw
  // of 90 still had a part in it, y and w would both be 0.7071 in size.
  EXPECT_NEAR(q1.y, 1.0f, 1e-6f);
  EXPECT_NEAR(q1.w, 0.0f, 1e-6f);
  // On the terrain the copy's up axis stands on the 45-degree slope's
  // normal (-0.7071, 0.7071, 0), whatever the quaternion said.
  const D3DXMATRIX& world = copies[2]->getWorldMatrix();
  // The second row of a Direct3D world matrix is the object's up axis. It carries Haus's scale of
  // 2, so it is brought to length 1 before it is compared with the normal.
  D3DXVECTOR3 up(world._21, world._22, world._23);
  D3DXVec3Normalize(&up, &up);
  expectNear(up, D3DXVECTOR3(-0.70710678f, 0.70710678f, 0.0f), L"up axis on the slope");
}

// A group as the save commands write it (each copy's NAME and transform)
// reads back into copies with those transforms, under generated names.
TEST_F(PlacementTest, SavedGroupsReadBackIntoCopiesAtTheirTransforms) {
  // The first load makes the copies whose transforms are to be saved. They differ in every part,
  // with values left out in the second one, so that a mixed-up axis or order would show.
  const std::vector<Zelvo::SceneObjekt*> made =
      copiesOf(load(world(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><INSTANZEN>
          <INSTANZ><POSITION X="7" Y="8" Z="9"/><ROTATION YAW="30" PITCH="10"/>
            <SCALE X="1" Y="2" Z="3"/></INSTANZ>
          <INSTANZ><POSITION X="-4"/><ROTATION ROLL="45"/></INSTANZ>
          </INSTANZEN></OBJEKT_ANORDNUNG>)")));
  ASSERT_EQ(made.size(), 2u);
  // The group is built by hand in the shape the placer reads: OBJEKTE, in it OBJEKT_ANORDNUNG, in
  // that the source and INSTANZEN, with one INSTANZ for each copy filled in by saveTransform().
  Zelvo::XMLNode saved(L"OBJEKTE");
  auto* group = new Zelvo::XMLNode(L"OBJEKT_ANORDNUNG");
  saved.addChild(group);
  auto* source = new Zelvo::XMLNode(L"SRC_OBJECT");
  source->addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Haus"));
  group->addChild(source);
  auto* instances = new Zelvo::XMLNode(L"INSTANZEN");
  instances->addAttribute(new Zelvo::XMLAttribute(L"BASENAME", L"Haus"));
  group->addChild(instances);
  for (const Zelvo::SceneObjekt* copy : made) {
    auto* instance = new Zelvo::XMLNode(L"INSTANZ");
    Zelvo::ObjektManager::saveTransform(*instance, copy);
    instances->addChild(instance);
  }

  // The same manager is used without a clear(): Haus must still be there as the source, and the
  // first copies still hold their names. The saved tree has no objects ahead of its group, so the
  // result is the copies alone and copiesOf() would cut off too much.
  const std::vector<Zelvo::SceneObjekt*> read = manager.loadObjects(saved);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_NE(read[i]->getName(), made[i]->getName()) << "names are generated anew";
    expectNear(read[i]->getPosition(), made[i]->getPosition(), read[i]->getName());
    expectNear(read[i]->getScale(), made[i]->getScale(), read[i]->getName());
    const D3DXQUATERNION& q = read[i]->getRotation();
    const D3DXQUATERNION& expected = made[i]->getRotation();
    // The dot product of two unit quaternions is 1 or -1 just when they stand for the same turn,
    // so one number compares the rotations whatever their sign.
    EXPECT_NEAR(std::abs(D3DXQuaternionDot(&q, &expected)), 1.0f, 1e-5f) << read[i]->getName();
  }
}

// The NAME of an INSTANZ and the BASENAME of INSTANZEN are not read: every
// copy gets a generated name, a free saved one included. A quaternion of
// length 0 turns nothing and says so.
TEST_F(PlacementTest, SavedNamesAreNotReadAndAZeroQuaternionTurnsNothing) {
  // The three instances try a saved name that is free, a saved name that Baum already holds, and a
  // quaternion with W 0 and no other part, which has length 0 and cannot be normalised.
  const std::vector<Zelvo::SceneObjekt*> copies =
      copiesOf(load(world(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/>
          <INSTANZEN BASENAME="Baum">
          <INSTANZ NAME="Haus_2"/>
          <INSTANZ NAME="Baum"/>
          <INSTANZ><ROTATION YAW="90"/><ROTATION_QUAT W="0"/></INSTANZ>
          </INSTANZEN></OBJEKT_ANORDNUNG>)")));
  ASSERT_EQ(copies.size(), 3u);
  for (const Zelvo::SceneObjekt* copy : copies) {
    EXPECT_EQ(copy->getName(), L"Haus_INSTANZ_" + std::to_wstring(copy->getID()));
  }
  // Nothing else holds the name Haus_2, so its absence shows that the NAME was not read, rather
  // than refused because it was taken.
  EXPECT_EQ(manager.findObject(L"Haus_2"), nullptr);
  D3DXQUATERNION yaw;
  D3DXQuaternionRotationYawPitchRoll(&yaw, 1.5707963f, 0.0f, 0.0f);
  EXPECT_NEAR(std::abs(copies[2]->getRotation().y), std::abs(yaw.y), 1e-5f) << "the angles stay";
  EXPECT_NE(log().find("a ROTATION_QUAT of length 0.000000 turns nothing"), std::string::npos);
}

// The OBJEKT_OVERRIDE indices fix which source each copy has, so the result does not hang on a
// draw. Haus is in the scene graph and Baum was loaded with INSERT_IN_SCENEGRAPH="0", and the
// copies must follow them.
TEST_F(PlacementTest, CopiesJoinTheSceneGraphOfTheirSource) {
  const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(
      load(world(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><SRC_OBJECT NAME="Baum"/><INSTANZEN>
          <INSTANZ OBJEKT_OVERRIDE="0"/><INSTANZ OBJEKT_OVERRIDE="1"/></INSTANZEN>
          </OBJEKT_ANORDNUNG>)")));
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->getSceneGraph(), &graph);
  EXPECT_EQ(copies[1]->getSceneGraph(), nullptr);
}

// The fixture seeds the C runtime's generator with 7 before each test, so a failure here comes
// back on the next run.
TEST_F(PlacementTest, RandomCopiesStayInTheirRanges) {
  const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(
      load(world(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><SRC_OBJECT NAME="Baum" PROP="3"/>
          <RANDOM ANZAHL="400"><MINPOS X="-10" Y="0" Z="-20"/><MAXPOS X="10" Y="5" Z="20"/>
            <MINSCALE/><MAXSCALE X="2" Y="4" Z="8"/>
            <MINROT YAW="0"/><MAXROT YAW="90"/></RANDOM>
          <RANDOM ANZAHL="5"><MINPOS X="3" Y="4" Z="5"/><MAXPOS X="3" Y="4" Z="5"/></RANDOM>
          <RANDOM/><RANDOM ANZAHL="0"/></OBJEKT_ANORDNUNG>)")));
  // 400 + 5 + 0 + 0: a RANDOM without ANZAHL places as little as one with 0. The copies lie in the
  // order of their nodes, which is what the two index ranges below rest on.
  ASSERT_EQ(copies.size(), 405u);
  int houses = 0;
  for (std::size_t i = 0; i < 400; ++i) {
    const Zelvo::SceneObjekt& copy = *copies[i];
    const D3DXVECTOR3 p = copy.getPosition();
    EXPECT_TRUE(p.x >= -10 && p.x <= 10 && p.y >= 0 && p.y <= 5 && p.z >= -20 && p.z <= 20)
        << copy.getName();
    // One factor t for all axes: (1 + t, 1 + 3t, 1 + 7t).
    const D3DXVECTOR3 s = copy.getScale();
    // X runs from 1 to 2, so t can be read straight from it. With x = 1.5, t is 0.5 and the others
    // must be 1 + 3 * 0.5 = 2.5 and 1 + 7 * 0.5 = 4.5. A separate draw for each axis would break
    // this.
    const float t = s.x - 1.0f;
    EXPECT_TRUE(t >= 0.0f && t <= 1.0f) << copy.getName();
    EXPECT_NEAR(s.y, 1.0f + 3.0f * t, 1e-4f) << copy.getName();
    EXPECT_NEAR(s.z, 1.0f + 7.0f * t, 1e-4f) << copy.getName();
    houses += startsWith(copy.getName(), L"Haus_INSTANZ_") ? 1 : 0;
  }
  // A quarter of the draws pick the house.
  EXPECT_GT(houses, 70);
  // Haus has weight 1 of 4, so 100 of the 400 are expected with a standard deviation of about 8.7.
  // The bounds lie some 3.5 deviations away on both sides.
  EXPECT_LT(houses, 130);
  for (std::size_t i = 400; i < 405; ++i) {
    // Equal minimum and maximum leave no room for a draw: the copies stand exactly on the bound.
    expectNear(copies[i]->getPosition(), D3DXVECTOR3(3, 4, 5), copies[i]->getName());
  }
}

TEST_F(PlacementTest, DegenerateNodesPlaceNothingAndSaySo) {
  struct Case {
    const wchar_t* placement;
    std::size_t copies;
    const char* logged;
  };
  // A null text means that the log is not looked at, not that it must be empty. The negative
  // ANZAHL ends just its own RANDOM, since the next one still places its 2 copies. Hang is
  // registered and counts as a source, but its clone() gives null.
  const Case cases[] = {
      {LR"(<RANDOM ANZAHL="3"/>)", 0, nullptr},
      {LR"(<SRC_OBJECT NAME="Fehlt"/><RANDOM ANZAHL="3"/>)", 0, nullptr},
      {LR"(<SRC_OBJECT NAME="Haus"/><RANDOM ANZAHL="-5"/><RANDOM ANZAHL="2"/>)", 2,
       "RANDOM: ANZAHL -5 is negative; no copies"},
      // A source that cannot be copied ends each generator at once.
      {LR"(<SRC_OBJECT NAME="Hang"/><INSTANZEN><INSTANZ/></INSTANZEN><RANDOM ANZAHL="3"/>)", 0,
       nullptr},
      {LR"(<SRC_OBJECT NAME="Haus"/><PARAMETER/><TREE/>)", 0,
       "TREE: no BAUMOBJEKT is named; no copies"},
  };
  for (const Case& c : cases) {
    manager.clear();
    const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(
        load(world(L"<OBJEKT_ANORDNUNG>" + std::wstring(c.placement) + L"</OBJEKT_ANORDNUNG>")));
    EXPECT_EQ(copies.size(), c.copies) << c.placement;
    if (c.logged) {
      EXPECT_NE(log().find(c.logged), std::string::npos) << c.placement;
    }
  }
}

// A count is at most 100,000; above that it is cut with a log line.
TEST_F(PlacementTest, CountsAreCutTo100000) {
  // Both sides of the limit are tried, and the largest 32-bit signed value. The reader is called
  // directly, so no copies have to be made to see the number.
  const struct {
    const wchar_t* count;
    unsigned int read;
    const char* logged;  // null: nothing to say
  } cases[] = {
      {L"5", 5, nullptr},
      {L"100000", 100000, nullptr},
      {L"100001", 100000, "OBJEKT_ANORDNUNG RANDOM: ANZAHL 100001 is cut to 100000"},
      {L"2147483647", 100000, "OBJEKT_ANORDNUNG RANDOM: ANZAHL 2147483647 is cut to 100000"},
      {L"-5", 0, "OBJEKT_ANORDNUNG RANDOM: ANZAHL -5 is negative; no copies"},
  };
  for (const auto& c : cases) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(L"<RANDOM ANZAHL=\"" + std::wstring(c.count) + L"\"/>", 1));
    // The second argument is the name of the generator that the log line carries after
    // OBJEKT_ANORDNUNG.
    EXPECT_EQ(Zelvo::readCount(node, L"RANDOM"), c.read) << c.count;
    if (c.logged) {
      EXPECT_NE(log().find(c.logged), std::string::npos) << c.count;
    }
  }
}

// A node asking for billions of copies ends with the copies its source
// allows, and the file's later nodes still place theirs.
TEST_F(PlacementTest, AFileGoesOnAfterANodeAskingForBillions) {
  // Hang cannot be copied, so the first generator ends at its first attempt and the test stays
  // fast although 100000 copies would be allowed. The 2 copies come from the second node.
  const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(load(world(
      LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Hang"/><RANDOM ANZAHL="2147483647"/></OBJEKT_ANORDNUNG>
          <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><RANDOM ANZAHL="2"/></OBJEKT_ANORDNUNG>)")));
  EXPECT_EQ(copies.size(), 2u);
  EXPECT_NE(log().find("ANZAHL 2147483647 is cut to 100000"), std::string::npos);
}

// The file's copies are shared by all its nodes and generators: once they
// are spent every generator ends, and the log says so once.
TEST_F(PlacementTest, TheFilesCopiesEndEveryLaterGenerator) {
  Zelvo::XMLNode file;
  ASSERT_TRUE(file.load(world(LR"(
      <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><RANDOM ANZAHL="3"/></OBJEKT_ANORDNUNG>
      <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Baum"/><RANDOM ANZAHL="4"/>
        <INSTANZEN><INSTANZ/></INSTANZEN></OBJEKT_ANORDNUNG>
      <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/><INSTANZEN><INSTANZ/></INSTANZEN>
      </OBJEKT_ANORDNUNG>)"),
                        1));
  // The first number is the budget of copies. The first node takes 3 of the 5; the second takes 1
  // for its INSTANZ and has 1 left for its RANDOM of 4; the third gets nothing. The budget is
  // passed in so that the test can ask afterwards what is left.
  Zelvo::LoadBudget budget({5, 0, 0, 0});
  const std::vector<Zelvo::SceneObjekt*> copies = copiesOf(manager.loadObjects(file, budget));
  ASSERT_EQ(copies.size(), 5u);
  // The second node's one listed copy comes first, then one of its four at random.
  const wchar_t* const sources[] = {L"Haus", L"Haus", L"Haus", L"Baum", L"Baum"};
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_TRUE(startsWith(copies[i]->getName(), std::wstring(sources[i]) + L"_INSTANZ_"))
        << copies[i]->getName();
  }
  EXPECT_EQ(budget.left(Zelvo::LoadBudget::Cost::Copies), 0u);
  const std::string line = "Objects file: its budget of 5 copies is spent";
  const std::string written = log();
  ASSERT_NE(written.find(line), std::string::npos);
  // The search starts one character after the first hit, so it finds a second line if there is
  // one.
  EXPECT_EQ(written.find(line, written.find(line) + 1), std::string::npos) << "once";
}

// A copy goes through two steps, copy() and then enter(), which registers it and adds it to the
// list. Splitting them lets the test force a clash of names that generated names would not give.
TEST_F(PlacementTest, ACopyWhoseNameIsTakenIsLeftOut) {
  load(world(L""));
  Zelvo::XMLNode node;
  ASSERT_TRUE(node.load(LR"(<OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/></OBJEKT_ANORDNUNG>)", 1));
  Zelvo::LoadBudget budget;
  const Zelvo::PlacementSources sources(manager, terrain.context(), budget, node);
  Zelvo::SceneObjekt* first = sources.copy(0);
  Zelvo::SceneObjekt* second = sources.copy(0);
  ASSERT_TRUE(first && second);
  // The rename comes before either copy is entered, so both reach the manager under one name and
  // the order of the enter() calls decides which stays.
  second->rename(first->getName());
  std::vector<Zelvo::SceneObjekt*> placed;
  sources.enter(0, first, placed);
  sources.enter(0, second, placed);
  // The second copy is not touched after enter(); the list and the registry show that it was left
  // out and that the first one was not replaced.
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0], first);
  EXPECT_EQ(manager.findObject(first->getName()), first);
  EXPECT_EQ(first->getSceneGraph(), &graph) << "the source is in the scene graph";
}

}  // namespace
