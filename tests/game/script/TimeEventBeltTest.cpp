// The events that control belts, put items on and off them, let a
// combination object take in the items riding on them, and call an event
// for every item of a belt.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <game/objects/TimeTransportPart.h>
#include <game/script/TimeLevelScriptBinding.h>
#include <platform/crt/Rand.h>

namespace script_test {
namespace {

using TimeManagement::TimeFliessband;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;
using TimeManagement::TimeTransportCombiObjekt;
using TimeManagement::TimeTransportObject;

// Parts of one time unit; a letter and a stamp each riding as a combination
// item that holds its picture; a parcel that takes one of each picture. Two
// belts, a parcel on the table and a sign.
constexpr wchar_t kBeltObjects[] =
    L"<OBJECTS><VORLAGEN>"
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"P\"><LOCATION NAME=\"L\" SIZE=\"100 10\"/>"
    L"<WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0 0.5\"/><WAYPOINT POS_REL=\"1 0.5\"/></WAYPOINTS>"
    L"</RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Brief\" WIDTH=\"0.2\">"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Blatt\"/>"
    L"<ACCEPTS><ACCEPT NAME_ACCEPT=\"Blatt\"/></ACCEPTS></RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Marke\" WIDTH=\"0.2\">"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Bild\"/>"
    L"<ACCEPTS><ACCEPT NAME_ACCEPT=\"Bild\"/></ACCEPTS></RENDER_OBJECT>"
    L"</VORLAGEN><OBJEKTE>"
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band1\">"
    L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"P\" START=\"1\"/>"
    L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"P\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band2\">"
    L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"P\" START=\"1\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Tisch\">"
    L"<ACCEPTS MAX_ANZ=\"1\"><ACCEPT NAME_ACCEPT=\"Blatt\"/></ACCEPTS>"
    L"<ACCEPTS MAX_ANZ=\"1\"><ACCEPT NAME_ACCEPT=\"Bild\"/></ACCEPTS></RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"Schild\"/>"
    L"</OBJEKTE></OBJECTS>";

class TimeEventBeltTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    objects().clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(kBeltObjects, 1));
    objects().load(root);
    objects().initAll();
    platform::crt::srand(1);
  }
  void TearDown() override {
    objects().clear();
    ScriptTest::TearDown();
  }
  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  static TimeFliessband& belt(const wchar_t* name) {
    return *dynamic_cast<TimeFliessband*>(objects().findObject(name));
  }
  static TimeTransportCombiObjekt& table() {
    return *dynamic_cast<TimeTransportCombiObjekt*>(objects().findObject(L"Tisch"));
  }
  // A new item of the template, listed with the level's objects and, when a
  // belt is given, put on it.
  static TimeTransportObject* make(const wchar_t* templateName, TimeFliessband* onto = nullptr) {
    auto* item = static_cast<TimeTransportObject*>(objects().findVorlage(templateName)->clone());
    objects().addObject(item);
    if (onto) {
      onto->addObject(item);
    }
    return item;
  }
  static std::size_t onBelt(const wchar_t* name) { return belt(name).getObjects(false).size(); }
  static TimeEventParams pair(TimeRenderObject* first, TimeRenderObject* second) {
    TimeEventParams params;
    params.addObject(first, L"PARAM_0");
    params.addObject(second, L"PARAM_1");
    return params;
  }

  TimeManagement::TimeLevelScriptBinding script_;
};

TEST_F(TimeEventBeltTest, ControllerPausesTurnsAndSpeedsUpItsBelts) {
  struct Case {
    const wchar_t* keys;
    bool paused;
    bool reversed;
    float speed;
  };
  // One belt, one case after the other.
  const Case cases[] = {
      {L"PAUSE=\"1\"", true, false, 1.0f},
      {L"", true, false, 1.0f},  // no key: nothing changes
      {L"PAUSE=\"0\" REVERSE=\"0\"", false, true, 1.0f},
      {L"REVERSE=\"0\"", false, false, 1.0f},  // turns round again
      {L"REVERSE=\"1\"", false, true, 1.0f},
      {L"REVERSE=\"1\"", false, true, 1.0f},
      {L"REVERSE=\"-3\"", false, false, 1.0f},
      {L"SPEED=\"2\"", false, false, 2.0f},      // slot 0
      {L"SPEED=\"0.5 3\"", false, false, 1.0f},  // slot 3 caps slot 2
      {L"SPEED=\"9 7\"", false, false, 1.0f},    // no such slot
      {L"SPEED=\"-1 4\"", false, false, -1.0f},  // logged: runs backwards
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::wstring name = L"Regler" + std::to_wstring(index++);
    load(event(name, L"FLIESSBAND_CONTROLLER", std::wstring(L"OBJECT_MODE=\"1\" ") + c.keys,
               list(L"OBJECT_LIST", {L"Schild", L"Band1"})));
    EXPECT_TRUE(call(name)) << c.keys;
    EXPECT_EQ(belt(L"Band1").isPaused(), c.paused) << c.keys;
    EXPECT_EQ(belt(L"Band1").isReversed(), c.reversed) << c.keys;
    EXPECT_FLOAT_EQ(belt(L"Band1").getSpeed(), c.speed) << c.keys;
  }
  EXPECT_NE(log().find("SPEED -1 4 is below 0"), std::string::npos);
}

TEST_F(TimeEventBeltTest, ControllerReachesTheBeltsOfTheGivenItems) {
  load(event(L"Dreh", L"FLIESSBAND_CONTROLLER",
             L"OBJECT_MODE=\"10\" PARAMS_TO_USE=\"11\" REVERSE=\"0\""));
  TimeTransportObject* first = make(L"Brief", &belt(L"Band1"));
  TimeTransportObject* second = make(L"Marke", &belt(L"Band1"));
  TimeTransportObject* other = make(L"Brief", &belt(L"Band2"));
  TimeTransportObject* loose = make(L"Brief");
  struct Case {
    TimeRenderObject* param0;
    TimeRenderObject* param1;
    bool band1Reversed;
    bool band2Reversed;
  };
  const Case cases[] = {
      {first, other, true, true},
      {first, second, false, false},  // one belt given twice turns twice
      {loose, &table(), false, false},
      {&belt(L"Band1"), nullptr, false, false},  // a belt is no item
  };
  for (const Case& c : cases) {
    belt(L"Band1").setReverse(false);
    belt(L"Band2").setReverse(false);
    EXPECT_TRUE(call(L"Dreh", pair(c.param0, c.param1)));
    EXPECT_EQ(belt(L"Band1").isReversed(), c.band1Reversed) << c.param0->getName();
    EXPECT_EQ(belt(L"Band2").isReversed(), c.band2Reversed) << c.param0->getName();
  }
}

TEST_F(TimeEventBeltTest, AddRemovePutsCopiesOrTheItemOnBeltsAndTakesItOff) {
  TimeTransportObject* item = make(L"Brief");
  struct Case {
    const wchar_t* keys;
    std::initializer_list<const wchar_t*> belts;
    bool answer;
    std::size_t onBand1;
    std::size_t onBand2;
    bool itemRides;
  };
  // One case after the other; the item is the bundle's source.
  const Case cases[] = {
      {L"ADD=\"1\" TRANSPORT_MODE=\"0\"", {L"Band1"}, false, 0, 0, false},
      {L"ADD=\"1\" TRANSPORT_MODE=\"1\"", {L"Schild"}, false, 0, 0, false},
      {L"ADD=\"1\" TRANSPORT_MODE=\"1\"", {L"Band1", L"Band2"}, true, 1, 1, false},
      {L"ADD=\"1\" CLONE=\"0\" TRANSPORT_MODE=\"1\"", {L"Band2"}, true, 1, 2, true},
      {L"TRANSPORT_MODE=\"12\"", {}, true, 1, 1, false},         // off the belt it rides on
      {L"TRANSPORT_MODE=\"1\"", {L"Band1"}, true, 1, 1, false},  // not on it: no change
  };
  const std::size_t listed = objects().getObjects().size();
  int index = 0;
  for (const Case& c : cases) {
    const std::wstring name = L"Setzen" + std::to_wstring(index++);
    load(event(name, L"TRANSPORT_ADDREMOVE", std::wstring(L"OBJECT_MODE=\"4\" ") + c.keys,
               list(L"TRANSPORT_LIST", c.belts)));
    EXPECT_EQ(call(name, TimeEventParams(item)), c.answer) << c.keys;
    EXPECT_EQ(onBelt(L"Band1"), c.onBand1) << c.keys;
    EXPECT_EQ(onBelt(L"Band2"), c.onBand2) << c.keys;
    EXPECT_EQ(item->getTransport() != nullptr, c.itemRides) << c.keys;
  }
  // The two copies joined the level's objects, so they are drawn and clicked.
  EXPECT_EQ(objects().getObjects().size(), listed + 2);
}

TEST_F(TimeEventBeltTest, CombineTakesInWhatRidesOnTheBeltsAsFarAsTheTargetTakesIt) {
  load(event(L"Packen", L"COMBINE", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"Tisch"})) +
       event(L"Nichts", L"COMBINE", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"Schild"})));
  TimeTransportObject* letters[] = {make(L"Brief", &belt(L"Band1")),
                                    make(L"Brief", &belt(L"Band2"))};
  TimeTransportObject* stamp = make(L"Marke", &belt(L"Band1"));
  EXPECT_FALSE(TimeEventManager::checkEvent(L"Nichts", TimeEventParams()));
  EXPECT_FALSE(call(L"Nichts"));
  EXPECT_TRUE(TimeEventManager::checkEvent(L"Packen", TimeEventParams()));
  EXPECT_TRUE(call(L"Packen"));
  EXPECT_TRUE(table().isFull());
  EXPECT_EQ(table().getSubs().size(), 2u);
  EXPECT_TRUE(stamp->isCombined());
  // The parcel takes one letter; the other rides on, whole.
  EXPECT_NE(letters[0]->isCombined(), letters[1]->isCombined());
  EXPECT_FALSE(TimeEventManager::checkEvent(L"Packen", TimeEventParams()));
  EXPECT_FALSE(call(L"Packen"));
}

TEST_F(TimeEventBeltTest, CallForAllStaggersTheValueFromTheRearmostItem) {
  // Three items a third of a part apart; the foremost was put on first.
  for (int i = 0; i < 3; ++i) {
    make(L"Brief", &belt(L"Band1"));
    objects().update(1.0 / 3.0);
  }
  struct Case {
    const wchar_t* keys;
    Lines calls;  // from the rearmost item to the foremost
  };
  const Case cases[] = {
      {L"START_TIMER=\"0\" INC_TIMER=\"1\"", {L"add Probe 2", L"add Probe 1", L"add Probe 0"}},
      {L"START_TIMER=\"4\" INC_TIMER=\"0.5\" RAND_TIMER=\"1\"",
       {L"add Probe 6", L"add Probe 5.5", L"add Probe 5"}},
      {L"", {L"add Probe 0", L"add Probe 0", L"add Probe 0"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::wstring name = L"Alle" + std::to_wstring(index++);
    load(probe(L"Probe") + event(name, L"CALL_FOR_ALL_TRANSPORT_OBJS",
                                 std::wstring(L"OBJECT_MODE=\"1\" EVENT=\"Probe\" ") + c.keys,
                                 list(L"OBJECT_LIST", {L"Tisch", L"Band1"})));
    counters_.take();
    EXPECT_TRUE(call(name));
    EXPECT_EQ(counters_.take(), c.calls) << c.keys;
  }
}

}  // namespace
}  // namespace script_test
