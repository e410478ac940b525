// The events that spawn items onto belts, book them out, and test and merge
// combination objects.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeFliessbandSpawnCombiParts.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <game/script/TimeLevelScriptBinding.h>
#include <platform/crt/Rand.h>

namespace script_test {
namespace {

using TimeManagement::TimeFliessband;
using TimeManagement::TimeFliessbandSpawn;
using TimeManagement::TimeRenderObjectManager;
using TimeManagement::TimeTransportCombiObjekt;

// A belt, a parcel "Voll" holding a letter and a stamp, a parcel "Halb"
// holding a letter, one "Marke" holding a stamp, and a plain object.
constexpr wchar_t kTransportObjects[] =
    L"<OBJECTS><VORLAGEN>"
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"P\"><LOCATION NAME=\"L\" SIZE=\"50 10\"/>"
    L"<WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0\"/><WAYPOINT POS_REL=\"1\"/></WAYPOINTS>"
    L"</RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Brief\"/>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Stempel\"/>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Paket\">"
    L"<ACCEPTS MAX_ANZ=\"1\"><ACCEPT NAME_ACCEPT=\"Brief\"/></ACCEPTS>"
    L"<ACCEPTS MAX_ANZ=\"1\"><ACCEPT NAME_ACCEPT=\"Stempel\"/></ACCEPTS></RENDER_OBJECT>"
    L"</VORLAGEN><OBJEKTE>"
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band\">"
    L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"P\" START=\"1\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Voll\" VORLAGE=\"Paket\"/>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Halb\" VORLAGE=\"Paket\"/>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Marke\" VORLAGE=\"Paket\"/>"
    L"<RENDER_OBJECT NAME=\"Schlicht\"/>"
    L"</OBJEKTE></OBJECTS>";

// Tests the events that put parts onto a belt, book them out again, and check or merge parcels.
// SetUp builds the state the tests share: the objects are loaded and initialised, the three
// parcels are filled through the same combine call the parcels offer, and the spawner is loaded
// last, because its recipe refers to the belt and to the part templates by name. Object manager
// and spawner are shared instances, so both are cleared before and after each test.
class TimeEventTransportTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    objects().clear();
    TimeFliessbandSpawn::getInstance()->clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(kTransportObjects, 1));
    objects().load(root);
    objects().initAll();
    fill(L"Voll", {L"Brief", L"Stempel"});
    fill(L"Halb", {L"Brief"});
    fill(L"Marke", {L"Stempel"});
    Zelvo::XMLNode spawn;
    // Each part carries its own bit, and the recipe is full when the bits together give 11, so it
    // takes one Brief (01) and one Stempel (10). Both parts may only enter on the one belt.
    ASSERT_TRUE(spawn.load(
        L"<SPAWN><COMBI NAME=\"R\" BIT_STAMP_FULL=\"11\">"
        L"<PART PART_NAME=\"Brief\" BIT_STAMP=\"01\"><PART_FB FLIESSBAND=\"Band\"/></PART>"
        L"<PART PART_NAME=\"Stempel\" BIT_STAMP=\"10\"><PART_FB FLIESSBAND=\"Band\"/></PART>"
        L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS></SPAWN>",
        1));
    TimeFliessbandSpawn::getInstance()->load(spawn);
    // The fixed seed keeps the spawner's draws the same in each run.
    platform::crt::srand(1);
  }
  void TearDown() override {
    TimeFliessbandSpawn::getInstance()->clear();
    objects().clear();
    ScriptTest::TearDown();
  }
  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  // The name must be that of a combination object, since the cast result is turned straight into a
  // reference.
  static TimeTransportCombiObjekt& parcel(const std::wstring& name) {
    return *dynamic_cast<TimeTransportCombiObjekt*>(objects().findObject(name));
  }
  static void fill(const std::wstring& name, std::initializer_list<const wchar_t*> items) {
    for (const wchar_t* item : items) {
      TimeManagement::TimeRenderObject* part = objects().findVorlage(item)->clone();
      parcel(name).combine(dynamic_cast<TimeManagement::TimeTransportObject*>(part));
      // The clone belongs to this function, which gives up its own reference once the parcel has
      // been offered the part.
      part->release();
    }
  }
  static std::size_t onBelt() {
    return dynamic_cast<TimeFliessband*>(objects().findObject(L"Band"))->getObjects(false).size();
  }

  // Lives from before SetUp until after TearDown, so it is there for as long as the objects are.
  TimeManagement::TimeLevelScriptBinding script_;
};

TEST_F(TimeEventTransportTest, IsFullJoinsTheCombinationObjectsAnswers) {
  struct Case {
    const wchar_t* keys;
    std::initializer_list<const wchar_t*> targets;
    bool answer;
  };
  // The answers are joined with "and" unless AND is 0, and INVERT turns the joined result around.
  // Voll and Halb give false with "and" and true with "or". An empty target list joins to true,
  // which INVERT makes false.
  const Case cases[] = {
      {L"", {L"Voll"}, true},
      {L"", {L"Voll", L"Halb"}, false},
      {L"AND=\"0\"", {L"Voll", L"Halb"}, true},
      {L"INVERT=\"1\"", {L"Halb"}, true},
      {L"", {L"Schlicht"}, true},  // no combination object: "AND"
      {L"INVERT=\"1\"", {}, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each round gets an event name of its own, Voll0, Voll1 and so on, so a call cannot reach an
    // event from an earlier round.
    const std::wstring name = L"Voll" + std::to_wstring(index++);
    load(event(name, L"IS_FULL", std::wstring(L"OBJECT_MODE=\"1\" ") + c.keys,
               list(L"OBJECT_LIST", c.targets)));
    EXPECT_EQ(call(name), c.answer) << c.keys;
  }
}

TEST_F(TimeEventTransportTest, CombineObjsMergesTheFirstPairThatFits) {
  // The two masks pick one side of the pair each: "1" is PARAM_0 and "10" is PARAM_1.
  load(event(L"Zusammen", L"COMBINE_OBJS",
             L"OBJECT_MODE=\"2\" PARAMS_TO_USE=\"1\" OBJECT_MODE_2=\"2\" PARAMS_TO_USE_2=\"10\""));
  struct Case {
    const wchar_t* first;
    const wchar_t* second;
    bool merged;
  };
  // The pair that fits has to come last, because merging changes both parcels. The rows before it
  // rely on Halb still holding only its letter and Marke still holding its stamp.
  const Case cases[] = {
      {L"Halb", L"Halb", false},       // the same object
      {L"Schlicht", L"Marke", false},  // no combination object
      {L"Voll", L"Marke", false},      // no room for the stamp
      {L"Halb", L"Marke", true},
  };
  for (const Case& c : cases) {
    TimeManagement::TimeEventParams params;
    params.addObject(objects().findObject(c.first), L"PARAM_0");
    params.addObject(objects().findObject(c.second), L"PARAM_1");
    EXPECT_EQ(call(L"Zusammen", params), c.merged) << c.first << " " << c.second;
  }
  // Halb had the letter and now has Marke's stamp too, while Marke is flagged as used up by the
  // merge.
  EXPECT_TRUE(parcel(L"Halb").isFull());
  EXPECT_TRUE(parcel(L"Marke").isCombined());
}

TEST_F(TimeEventTransportTest, SpawnPutsItemsOnTheFirstBeltAndRemoveSpawnedBooksThemOut) {
  // Schlicht is no belt and is passed over, so Neu goes on to Band, while Nichts finds no belt at
  // all and answers false.
  load(event(L"Neu", L"SPAWN", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"Schlicht", L"Band"})) +
       event(L"Nichts", L"SPAWN", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"Schlicht"})) +
       event(L"Weg", L"REMOVE_SPAWNED", L"OBJECT_MODE=\"4\""));
  EXPECT_FALSE(call(L"Nichts"));
  EXPECT_TRUE(call(L"Neu"));
  EXPECT_TRUE(call(L"Neu"));
  EXPECT_EQ(onBelt(), 2u);
  const auto& recipe = *TimeFliessbandSpawn::getInstance()->getRecipes().front();
  // The test fixes only a lower bound for this count and then compares the removal with the value
  // read here.
  const std::uint32_t active = recipe.getActiveCount();
  EXPECT_GE(active, 1u);
  // The source is the template itself and not one of the items on the belt, and booking it out
  // still lowers the count by one.
  EXPECT_TRUE(call(L"Weg", TimeManagement::TimeEventParams(objects().findVorlage(L"Brief"))));
  EXPECT_EQ(recipe.getActiveCount(), active - 1);
}

TEST_F(TimeEventTransportTest, SpawnMatchingGivesTheParcelAPartItTakes) {
  // Schlicht takes no parts and is passed over. Halb already holds a letter and has room for just
  // one, so the only part that fits is the stamp.
  load(event(L"Passend", L"SPAWN_MATCHING", L"OBJECT_MODE=\"1\"",
             list(L"OBJECT_LIST", {L"Schlicht", L"Halb"})) +
       event(L"Keins", L"SPAWN_MATCHING", L"OBJECT_MODE=\"1\"",
             list(L"OBJECT_LIST", {L"Schlicht"})));
  EXPECT_FALSE(call(L"Keins"));
  EXPECT_TRUE(call(L"Passend"));
  EXPECT_TRUE(parcel(L"Halb").isFull());
  EXPECT_EQ(parcel(L"Halb").getSubs().back()->getName(), L"Stempel");
  // The same event answered true a moment ago. Now that Halb is full no target can take a part,
  // and the check alone already says so.
  EXPECT_FALSE(
      TimeManagement::TimeEventManager::checkEvent(L"Passend", TimeManagement::TimeEventParams()));
}

}  // namespace
}  // namespace script_test
