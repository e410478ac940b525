#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandPart.h>
#include <game/objects/TimeTransportObject.h>
#include <game/objects/TimeTransportProduct.h>

namespace {

using objects_test::ObjectsFixture;
using TimeManagement::TimeFliessband;
using TimeManagement::TimeFliessbandPart;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeTransportObject;

// A straight part, 100 x 20 pixels, whose path runs along its middle in one
// time unit; an item 10 pixels wide taking a quarter of a part.
const std::wstring kTemplates =
    L"<VORLAGEN>"
    L" <RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"Stueck\">"
    L"  <LOCATION NAME=\"L\" POSITION=\"0 0\" SIZE=\"100 20\"/>"
    L"  <EVENT TYPE=\"ON_TRANSPORT_END_A\" EVENT_NAME=\"EndeA\"/>"
    L"  <EVENT TYPE=\"ON_TRANSPORT_END_B\" EVENT_NAME=\"EndeB\"/>"
    L"  <WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0 0.5\"/><WAYPOINT POS_REL=\"1 "
    L"0.5\"/></WAYPOINTS>"
    L" </RENDER_OBJECT>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Brief\" WIDTH=\"0.25\">"
    L"  <LOCATION NAME=\"L\" SIZE=\"10 10\"/>"
    L" </RENDER_OBJECT>"
    L"</VORLAGEN>";

class TimeFliessbandTest : public ObjectsFixture {
 protected:
  // Loads the templates and one belt made of `belt` (its inner text and
  // attributes), and starts the level.
  TimeFliessband* loadBelt(const std::wstring& attributes, const std::wstring& records) {
    load(L"<OBJECTS>" + kTemplates + L"<OBJEKTE><RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band\" " +
         attributes + L">" + records + L"</RENDER_OBJECT></OBJEKTE></OBJECTS>");
    manager().initAll();
    auto* belt = dynamic_cast<TimeFliessband*>(manager().findObject(L"Band"));
    EXPECT_NE(belt, nullptr);
    return belt;
  }
  // A new letter, listed with the manager and put on the belt.
  static TimeTransportObject* putLetter(TimeFliessband& belt) {
    auto* item = static_cast<TimeTransportObject*>(manager().findVorlage(L"Brief")->clone());
    manager().addObject(item);
    belt.addObject(item);
    return item;
  }
  static D3DXVECTOR2 at(const TimeRenderObject& object) {
    return object.getLocation(true).position;
  }
};

TEST_F(TimeFliessbandTest, PartsAreClonedPlacedWeldedAndListed) {
  TimeFliessband* belt = loadBelt(L"",
                                  L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" "
                                  L"START=\"1\" POSITION=\"10.5 40\"/>"
                                  L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"Stueck\"/>");
  ASSERT_EQ(belt->getParts().size(), 2u);
  const TimeFliessbandPart& first = *belt->getParts()[0];
  const TimeFliessbandPart& second = *belt->getParts()[1];
  EXPECT_EQ(belt->getEntryPart(), &first);
  EXPECT_FLOAT_EQ(at(first).x, 10.5f);
  // Welded on whole pixels: the first part's end B (110.5, 50) rounds up to 111.
  EXPECT_FLOAT_EQ(at(second).x, 111.0f);
  EXPECT_FLOAT_EQ(at(second).y, 40.0f);
  EXPECT_EQ(first.getJointB().part, &second);
  EXPECT_EQ(second.getJointA().part, &first);
  EXPECT_EQ(first.getTransport(), belt);
  // The manager lists and advances them; the belt holds them as sub-objects.
  EXPECT_EQ(belt->getSubs().size(), 2u);
  EXPECT_EQ(manager().getObjects().size(), 3u);
}

TEST_F(TimeFliessbandTest, AnItemRidesAlongTheBeltAndAcrossTheJointFrameByFrame) {
  TimeFliessband* belt = loadBelt(L"",
                                  L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" "
                                  L"START=\"1\"/>"
                                  L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"Stueck\"/>");
  TimeTransportObject* item = putLetter(*belt);
  EXPECT_EQ(script.take(), std::vector<std::wstring>{});
  struct Frame {
    float x;
    const TimeRenderObject* part;  // the part the item rides on afterwards
    std::vector<std::wstring> events;
  };
  const TimeFliessbandPart* a = belt->getParts()[0];
  const TimeFliessbandPart* b = belt->getParts()[1];
  // Steps of a quarter second at one part per second. The second part comes
  // later in the manager's list, so in the frame of the hand-over it moves
  // the item on as well.
  const std::vector<Frame> frames = {
      {25.0f, a, {}},
      {50.0f, a, {}},
      {75.0f, a, {}},
      {125.0f, b, {L"EndeB:ON_END"}},
      {150.0f, b, {}},
      {175.0f, b, {}},
      {200.0f, b, {L"EndeB:ON_END"}},
      {200.0f, b, {}},  // stays at the last end, told once
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    manager().update(0.25);
    EXPECT_FLOAT_EQ(at(*item).x, frames[i].x) << "frame " << i;
    EXPECT_FLOAT_EQ(at(*item).y, 10.0f) << "frame " << i;
    EXPECT_EQ(item->getTransport(), frames[i].part) << "frame " << i;
    EXPECT_EQ(script.take(), frames[i].events) << "frame " << i;
  }
  EXPECT_EQ(item->getLastTransport(), b);
}

TEST_F(TimeFliessbandTest, AReversedMiddlePartIsEnteredAtItsEndBAndLeftAtItsEndA) {
  TimeFliessband* belt =
      loadBelt(L"",
               L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>"
               L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"Stueck\" REVERSE=\"1\"/>"
               L"<FLIESSBANDPART NAME=\"c\" NAME_TO_TAKE=\"Stueck\"/>");
  TimeTransportObject* item = putLetter(*belt);
  const TimeFliessbandPart* b = belt->getParts()[1];
  const TimeFliessbandPart* c = belt->getParts()[2];
  struct Frame {
    float x;
    const TimeRenderObject* part;
    float time;  // on that part
  };
  // The reversed part b is welded with its end B to a's end B: b spans 0..100
  // again, and c is welded with its end A to b's end A, spanning 0..100 too.
  // Each receiving part comes later in the manager's list and moves the item
  // on in the frame it takes it.
  const std::vector<Frame> frames = {
      {50.0f, belt->getParts()[0], 0.5f},
      {50.0f, b, 0.5f},  // entered at b's end B, running towards A
      {50.0f, c, 0.5f},  // left b at its end A, entered c at its end A
      {100.0f, c, 1.0f},
      {100.0f, c, 1.0f},
  };
  EXPECT_FLOAT_EQ(at(*b).x, 0.0f);
  EXPECT_FLOAT_EQ(at(*c).x, 0.0f);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    manager().update(0.5);
    EXPECT_FLOAT_EQ(at(*item).x, frames[i].x) << "frame " << i;
    ASSERT_EQ(item->getTransport(), frames[i].part) << "frame " << i;
    EXPECT_FLOAT_EQ(static_cast<const TimeManagement::TimeTransportPart*>(frames[i].part)
                        ->getProducts()
                        .front()
                        ->interpolation.time,
                    frames[i].time)
        << "frame " << i;
  }
}

TEST_F(TimeFliessbandTest, AnItemStandsAtTheBeltsEntryFromTheMomentItIsPutOn) {
  // Drawn before the belt's next step, an item showed at its template's
  // place, the screen's corner; a stopped belt never moved it from there.
  struct Case {
    const wchar_t* part;
    bool pause;
    float x;
  };
  const std::vector<Case> cases = {
      {L"", false, 0.0f},
      {L"", true, 0.0f},
      {L" REVERSE=\"1\"", false, 100.0f},
  };
  for (const Case& c : cases) {
    manager().clear();
    TimeFliessband* belt = loadBelt(L"", std::wstring(L"<FLIESSBANDPART NAME=\"a\" "
                                                      L"NAME_TO_TAKE=\"Stueck\" START=\"1\" "
                                                      L"POSITION=\"30 40\"") +
                                             c.part + L"/>");
    if (c.pause) {
      belt->setPause(true);
      manager().update(0.0);
    }
    const TimeTransportObject* item = putLetter(*belt);
    EXPECT_FLOAT_EQ(at(*item).x, 30.0f + c.x) << c.part << " paused " << c.pause;
    EXPECT_FLOAT_EQ(at(*item).y, 50.0f) << c.part << " paused " << c.pause;
    manager().update(0.0);
    EXPECT_FLOAT_EQ(at(*item).x, 30.0f + c.x) << c.part << " paused " << c.pause;
  }
}

TEST_F(TimeFliessbandTest, SpeedSlotsPauseAndReverseReachTheParts) {
  TimeFliessband* belt =
      loadBelt(L"SPEED=\"2\"", L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>");
  TimeFliessbandPart* part = belt->getParts()[0];
  struct Case {
    float value;
    std::int16_t slot;
    float speed;
  };
  // min(s2, s3) x max(s0, s1) x s4, starting from 1, 0, 1, largest, 2.
  const std::vector<Case> cases = {
      {0.5f, 1, 2.0f}, {3.0f, 1, 6.0f}, {0.5f, 3, 3.0f}, {9.0f, 5, 3.0f}, {9.0f, -1, 3.0f},
  };
  for (const Case& c : cases) {
    belt->setSpeed(c.value, c.slot);
    EXPECT_FLOAT_EQ(part->getSpeed(), c.speed) << c.value << " in slot " << c.slot;
  }
  belt->setReverse(true);
  belt->setReverse(true);
  EXPECT_FLOAT_EQ(part->getSpeed(), -3.0f);
  belt->setPause(true);
  EXPECT_FALSE(part->isStopped());
  manager().update(0.0);
  EXPECT_TRUE(part->isStopped());
  EXPECT_FLOAT_EQ(part->getSpeed(), 0.0f);
}

TEST_F(TimeFliessbandTest, AQueueBeltFillsHaltsAndReportsItsLevelInOrder) {
  TimeFliessband* belt =
      loadBelt(L"REALFLIESSBAND=\"0\"",
               L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>"
               L"<EVENT TYPE=\"ON_CAN_SPAWN\" EVENT_NAME=\"Frei\"/>"
               L"<EVENT TYPE=\"ON_20_PERCENT_REACHED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_80_PERCENT_REACHED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_95_PERCENT_REACHED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_END_REACHED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_20_PERCENT_EXCEEDED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_80_PERCENT_EXCEEDED\" EVENT_NAME=\"L\"/>"
               L"<EVENT TYPE=\"ON_95_PERCENT_EXCEEDED\" EVENT_NAME=\"L\"/>");
  std::vector<std::wstring> levels;
  int spawned = 0;
  script.onCall = [&](const std::wstring& event, TimeManagement::TimeEventParams& params) {
    if (event == L"Frei") {
      putLetter(*belt);
      ++spawned;
    } else if (event == L"L") {
      levels.push_back(params.getString(L"ACTION"));
    }
  };
  for (int frame = 0; frame < 200; ++frame) {
    manager().update(0.05);
  }
  EXPECT_EQ(levels, (std::vector<std::wstring>{L"20_PERCENT_EXCEEDED", L"20_PERCENT_REACHED",
                                               L"80_PERCENT_REACHED", L"95_PERCENT_REACHED",
                                               L"100_PERCENT_REACHED"}));
  EXPECT_FLOAT_EQ(belt->getLevel(), 100.0f);
  // Four letters fill the part; one more enters and stops at the start.
  EXPECT_EQ(spawned, 5);
  const std::vector<TimeTransportObject*> before = belt->getObjects(true);
  std::vector<float> positions;
  for (const TimeTransportObject* item : before) {
    positions.push_back(at(*item).x);
  }
  script.calls.clear();
  for (int frame = 0; frame < 20; ++frame) {
    manager().update(0.05);
  }
  EXPECT_TRUE(script.calls.empty()) << "a full queue asks for nothing more";
  ASSERT_EQ(belt->getObjects(true), before);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_FLOAT_EQ(at(*before[i]).x, positions[i]) << "item " << i << " stands still";
  }
  EXPECT_FLOAT_EQ(positions.back(), 100.0f);
  // One more handed to the full queue: logged, and on the belt once.
  EXPECT_FALSE(belt->isEntryFree());
  TimeTransportObject* extra = putLetter(*belt);
  EXPECT_TRUE(logHas("its queue's entry is taken; \"Brief\" waits over the rearmost item"));
  const std::vector<TimeTransportObject*> after = belt->getObjects(false);
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), extra), 1);
}

TEST_F(TimeFliessbandTest, BadBeltsAreLoggedAndStaySafe) {
  struct Case {
    const wchar_t* attributes;
    const wchar_t* records;
    std::string line;
    std::size_t parts;
  };
  const std::vector<Case> cases = {
      {L"", L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Fehlt\" START=\"1\"/>",
       "names \"Fehlt\", which is no belt part", 0},
      {L"",
       L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Brief\"/>"
       L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>",
       "names \"Brief\", which is no belt part", 1},
      {L"", L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" PREV_NAME=\"x\" START=\"1\"/>",
       "no part record named \"x\"", 1},
      {L"SPEED=\"0\"", L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>",
       "SPEED 0.000000 is not above 0", 1},
      {L"SPEED=\"-2\"", L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>",
       "SPEED -2.000000 is not above 0", 1},
  };
  for (const Case& c : cases) {
    manager().clear();
    TimeFliessband* belt = loadBelt(c.attributes, c.records);
    ASSERT_NE(belt, nullptr);
    EXPECT_TRUE(logHas(c.line)) << c.line;
    EXPECT_EQ(belt->getParts().size(), c.parts) << c.line;
    TimeTransportObject* item = putLetter(*belt);
    for (int frame = 0; frame < 10; ++frame) {
      manager().update(0.5);
    }
    // The letter is on the belt (at its start or its end) or, without a
    // start part, on nothing; never lost half-way.
    EXPECT_EQ(item->getTransport(), c.parts ? belt->getEntryPart() : nullptr) << c.line;
  }
}

TEST_F(TimeFliessbandTest, ANeighbourWithoutWaypointsKeepsTheItemAtTheEnd) {
  load(L"<OBJECTS>" + kTemplates + L"<VORLAGEN/><OBJEKTE/></OBJECTS>");
  // A part without waypoints as the second part of a belt.
  load(
      L"<OBJECTS><VORLAGEN><RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"Leer\">"
      L"<LOCATION NAME=\"L\" SIZE=\"100 20\"/></RENDER_OBJECT></VORLAGEN>"
      L"<OBJEKTE><RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band\">"
      L"<FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>"
      L"<FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"Leer\"/>"
      L"</RENDER_OBJECT></OBJEKTE></OBJECTS>");
  manager().initAll();
  auto* belt = dynamic_cast<TimeFliessband*>(manager().findObject(L"Band"));
  ASSERT_NE(belt, nullptr);
  TimeTransportObject* item = putLetter(*belt);
  for (int frame = 0; frame < 4; ++frame) {
    manager().update(0.5);
  }
  EXPECT_EQ(item->getTransport(), belt->getParts()[0]);
  EXPECT_EQ(belt->getObjects(false), std::vector<TimeTransportObject*>{item});
  EXPECT_FLOAT_EQ(at(*item).x, 100.0f);
}

}  // namespace
