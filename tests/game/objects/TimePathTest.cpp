/*
 * Loads a small path graph from XML, asks it for routes between points, and lets letters ride
 * those routes frame by frame. The tests start from loadPath, which builds the path from a
 * template, initialises the level and hooks up a recorder for the arrival signal. Letters belong
 * to the manager's list, and manager().update moves them along once sendItem or addObject has
 * given them a route. Routes are compared as text, rides by the parts seen on the way, the final
 * position and the names recorded on arrival.
 */
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimePath.h>
#include <game/objects/TimePathPart.h>
#include <game/objects/TimePathVertex.h>
#include <game/objects/TimeTransportObject.h>

namespace {

using objects_test::ObjectsFixture;
using TimeManagement::PathLeg;
using TimeManagement::TimePath;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeTransportObject;
using TimeManagement::TimeTransportPart;

// A straight part 100 x 20 pixels at (x, y) whose waypoints run along its
// middle (y + 10) from x to x + 100 in `delta` time units.
std::wstring pathPart(const std::wstring& name, int x, int y, const std::wstring& delta) {
  // POS_REL is a fraction of the LOCATION size: 0.5 of 20 pixels is the y + 10. The second
  // waypoint carries the time the whole part takes, so on "AB" (100 pixels, DELTA 1) x = 40 is
  // time 0.40.
  return L"<PATH_PART NAME=\"" + name + L"\"><LOCATION NAME=\"L\" POSITION=\"" +
         std::to_wstring(x) + L" " + std::to_wstring(y) +
         L"\" SIZE=\"100 20\"/><WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0 0.5\"/>"
         L"<WAYPOINT POS_REL=\"1 0.5\" DELTA=\"" +
         delta + L"\"/></WAYPOINTS></PATH_PART>";
}

std::wstring connection(const std::wstring& v1, const std::wstring& v2, const std::wstring& part) {
  return L"<PATH_CONNECTION V1=\"" + v1 + L"\" V2=\"" + v2 + L"\" PATH=\"" + part + L"\"/>";
}

// The graph: A-B-C-D along y = 10 (x 0..300, one time unit a part), a
// cheap detour A-X-D along y = 110 (a quarter unit a part), a part Z at
// y = 310 that no connection names, a separate stretch E-F at x 400..500,
// and a connection whose part does not exist.
const std::wstring kPath = L"<RENDER_OBJECT TYPE=\"PATH\" NAME=\"Weg\">" +
                           pathPart(L"AB", 0, 0, L"1") + pathPart(L"BC", 100, 0, L"1") +
                           pathPart(L"CD", 200, 0, L"1") + pathPart(L"AX", 0, 100, L"0.25") +
                           pathPart(L"XD", 100, 100, L"0.25") + pathPart(L"Z", 0, 300, L"1") +
                           pathPart(L"EF", 400, 0, L"1") + connection(L"A", L"B", L"AB") +
                           connection(L"B", L"C", L"BC") + connection(L"C", L"D", L"CD") +
                           connection(L"A", L"X", L"AX") + connection(L"X", L"D", L"XD") +
                           connection(L"E", L"F", L"EF") + connection(L"B", L"E", L"Nope") +
                           L"<EVENT TYPE=\"ON_ADD\" EVENT_NAME=\"WegAdd\"/>" + L"</RENDER_OBJECT>";

class TimePathTest : public ObjectsFixture {
 protected:
  // The template and the object made from it are both called "Weg", so the graph under test has
  // gone through the template mechanism. EXPECT_NE does not leave the function, hence the separate
  // check before the signal is connected.
  TimePath* loadPath() {
    load(L"<OBJECTS><VORLAGEN>" + kPath +
         L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Brief\">"
         L"<LOCATION NAME=\"L\" SIZE=\"10 10\"/></RENDER_OBJECT>"
         L"</VORLAGEN><OBJEKTE><RENDER_OBJECT TYPE=\"PATH\" NAME=\"Weg\" VORLAGE=\"Weg\"/>"
         L"</OBJEKTE></OBJECTS>");
    manager().initAll();
    auto* path = dynamic_cast<TimePath*>(manager().findObject(L"Weg"));
    EXPECT_NE(path, nullptr);
    if (path) {
      path->arrived.connect(&arrivals, &Arrivals::onArrived);
    }
    return path;
  }
  // A new letter at (x, y), listed with the manager.
  static TimeTransportObject* letterAt(float x, float y) {
    // clone() returns a reference that the caller owns and addObject takes over, so nothing is
    // released here. The returned pointer stays valid only while the letter is in the list.
    auto* item = static_cast<TimeTransportObject*>(manager().findVorlage(L"Brief")->clone());
    // Starting from the current placement keeps the template's 10 x 10 size; only the position is
    // replaced.
    TimeRenderObject::Placement placement = item->getLocation(true);
    placement.position = D3DXVECTOR2(x, y);
    item->moveTo(placement, false, 0.0);
    manager().addObject(item);
    return item;
  }
  // Turns a route into text such as "AB 0.10>0.40; ". Start and end are times on the part, not
  // fractions: the whole of "XD" reads 0.00>0.25. Two decimals hide float rounding.
  static std::wstring describe(const std::vector<PathLeg>& legs) {
    std::wstring text;
    for (const PathLeg& leg : legs) {
      wchar_t buffer[96];
      std::swprintf(buffer, 96, L"%ls %.2f>%.2f%ls; ", leg.part->getName().c_str(), leg.start,
                    leg.end, leg.backwards ? L" back" : L"");
      text += buffer;
    }
    return text;
  }

  // Keeps names instead of pointers, so the record can be read whatever becomes of the letters.
  // The has_slots base disconnects from the signal when the fixture is destroyed.
  struct Arrivals : sigslot::has_slots<sigslot::single_threaded> {
    void onArrived(TimeTransportObject* item) { names.push_back(item->getName()); }
    std::vector<std::wstring> names;
  } arrivals;
};

TEST_F(TimePathTest, TheGraphIsBuiltFromTheConnectionsAndABadConnectionIsReported) {
  TimePath* path = loadPath();
  ASSERT_EQ(path->getParts().size(), 7u);
  EXPECT_EQ(path->getSubs().size(), 7u);
  // The broken connection B-E adds no vertex of its own; B and E exist through the connections
  // that did resolve.
  ASSERT_EQ(path->getVertices().size(), 7u);  // A B C D X E F
  EXPECT_EQ(path->findPart(L"AX")->getVertexA(), path->findVertex(L"A"));
  EXPECT_EQ(path->findPart(L"AX")->getVertexB(), path->findVertex(L"X"));
  EXPECT_EQ(path->findPart(L"Z")->getVertexA(), nullptr);
  EXPECT_EQ(path->findVertex(L"A")->getConnections().size(), 2u);
  EXPECT_TRUE(
      logHas("TimePath \"Weg\": the connection from \"B\" to \"E\" names no part \"Nope\""));
}

TEST_F(TimePathTest, RoutesAreTheCheapestChainsFromTheNearestPointToTheNearestPoint) {
  TimePath* path = loadPath();
  struct Case {
    const char* what;
    D3DXVECTOR2 start;
    D3DXVECTOR2 goal;
    std::wstring legs;
  };
  // The cost is time, not distance. From x = 10 to x = 290 the straight way takes 0.9 + 1 + 0.9 =
  // 2.8, the detour 0.1 + 0.25 + 0.25 + 0.1 = 0.7. Parts join by vertex name alone: XD ends at
  // (200, 110) and CD at (300, 10), yet both meet in D. A point off the line counts as its nearest
  // point on it, so (40, 14) becomes AB 0.40. An empty text means no route.
  const Case cases[] = {
      {"same part, same half", {10, 10}, {40, 14}, L"AB 0.10>0.40; "},
      {"same part, backwards", {40, 6}, {10, 10}, L"AB 0.40>0.10 back; "},
      {"same part, both halves", {10, 10}, {90, 10}, L"AB 0.10>0.90; "},
      {"two parts at one vertex", {90, 10}, {110, 10}, L"AB 0.90>1.00; BC 0.00>0.10; "},
      {"the cheap detour, not the short way",
       {10, 10},
       {290, 10},
       L"AB 0.10>0.00 back; AX 0.00>0.25; XD 0.00>0.25; CD 1.00>0.90 back; "},
      {"connections ridden against their direction",
       {290, 10},
       {10, 10},
       L"CD 0.90>1.00; XD 0.25>0.00 back; AX 0.25>0.00 back; AB 0.00>0.10; "},
      {"goal in another part of the graph", {10, 10}, {490, 10}, L""},
      {"start nearest a part without vertices", {10, 305}, {10, 10}, L""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(describe(path->findRoute(test.start, test.goal)), test.legs) << test.what;
  }
}

TEST_F(TimePathTest, ALetterRidesItsRouteLegByLegAndArrivesOnce) {
  TimePath* path = loadPath();
  TimeTransportObject* letter = letterAt(10, 10);
  path->sendItem(letter, D3DXVECTOR2(290, 10));
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"WegAdd:ON_ADD"});
  std::vector<std::wstring> ridden;
  // The route costs 0.7, about 14 frames of 0.05, so 40 frames leave room. The step is shorter
  // than the shortest leg (0.1), so no leg can slip by between two looks at the letter.
  for (int frame = 0; frame < 40 && arrivals.names.empty(); ++frame) {
    manager().update(0.05);
    if (const TimeTransportPart* part = letter->getTransport()) {
      if (ridden.empty() || ridden.back() != part->getName()) {
        ridden.push_back(part->getName());
      }
    }
  }
  EXPECT_EQ(ridden, (std::vector<std::wstring>{L"AB", L"AX", L"XD", L"CD"}));
  EXPECT_EQ(arrivals.names, std::vector<std::wstring>{L"Brief"});
  EXPECT_NEAR(letter->getLocation(true).position.x, 290.0f, 1e-3f);
  EXPECT_NEAR(letter->getLocation(true).position.y, 10.0f, 1e-3f);
  EXPECT_EQ(letter->getTransport(), nullptr);
  EXPECT_FALSE(path->hasRoute(letter));
  // More frames after the arrival would show a signal that is sent again.
  for (int frame = 0; frame < 10; ++frame) {
    manager().update(0.05);
  }
  EXPECT_EQ(arrivals.names.size(), 1u);
}

TEST_F(TimePathTest, WithoutARouteTheLetterArrivesAtOnceWhereItIs) {
  TimePath* path = loadPath();
  TimeTransportObject* letter = letterAt(10, 10);
  path->sendItem(letter, D3DXVECTOR2(490, 10));
  // The signal comes from within sendItem, before any update, so a receiver must be ready for it
  // during the call.
  EXPECT_EQ(arrivals.names, std::vector<std::wstring>{L"Brief"});
  EXPECT_FALSE(path->hasRoute(letter));
  manager().update(0.5);
  EXPECT_EQ(letter->getLocation(true).position, D3DXVECTOR2(10, 10));
}

TEST_F(TimePathTest, SendingALetterAgainReplacesItsRoute) {
  TimePath* path = loadPath();
  TimeTransportObject* letter = letterAt(10, 10);
  path->sendItem(letter, D3DXVECTOR2(290, 10));
  manager().update(0.05);
  manager().update(0.05);
  // After two frames the letter is near the end of its first leg, riding back towards x = 0. A
  // leftover of the old route would carry it on to x = 290 or signal a second arrival.
  path->sendItem(letter, D3DXVECTOR2(60, 10));
  for (int frame = 0; frame < 40; ++frame) {
    manager().update(0.05);
  }
  // One arrival, at the second goal: the first route left nothing behind.
  EXPECT_EQ(arrivals.names, std::vector<std::wstring>{L"Brief"});
  EXPECT_NEAR(letter->getLocation(true).position.x, 60.0f, 1e-3f);
  EXPECT_FALSE(path->hasRoute(letter));
}

TEST_F(TimePathTest, AddingALetterSendsItToThePointNearestTheTopLeftCorner) {
  TimePath* path = loadPath();
  TimeTransportObject* letter = letterAt(50, 10);
  path->addObject(letter);
  for (int frame = 0; frame < 20; ++frame) {
    manager().update(0.05);
  }
  EXPECT_EQ(arrivals.names, std::vector<std::wstring>{L"Brief"});
  // The point of the graph nearest to (0, 0) is the start of AB. The ride from x = 50 takes 0.5,
  // half of the 20 frames.
  EXPECT_EQ(letter->getLocation(true).position, D3DXVECTOR2(0, 10));
}

TEST_F(TimePathTest, AClonedPathHasItsOwnPartsAndFindsTheSameRoutes) {
  TimePath* path = loadPath();
  objects_test::Held<TimePath> copy(static_cast<TimePath*>(path->clone()));
  // The copy is not in the manager's list, so it is initialised here by hand.
  copy->init();
  ASSERT_EQ(copy->getParts().size(), 7u);
  // Seven again: the parts are the sub-objects themselves, and cloning must not create them twice.
  EXPECT_EQ(copy->getSubs().size(), 7u);
  EXPECT_NE(copy->getParts()[0], path->getParts()[0]);
  EXPECT_EQ(describe(copy->findRoute({10, 10}, {290, 10})),
            describe(path->findRoute({10, 10}, {290, 10})));
}

}  // namespace
