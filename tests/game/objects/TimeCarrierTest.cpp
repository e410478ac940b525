/*
 * Drives a carrier through fetch-and-deliver jobs in fixed quarter-second updates and compares
 * positions, job states and script events with tables worked out by hand. carrierLevel builds the
 * level text, loadCarrier loads and initialises it, and the tests then add jobs and step the
 * manager, either row by row or through run(). The recording script gathers events until they are
 * taken or cleared, so each test has to empty it at the right moment to tie an event to its frame.
 * The expected frame numbers all depend on the level's distances and speeds and on the 0.25 step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimePath.h>

namespace {

using objects_test::ObjectsFixture;
using TimeManagement::CarryJob;
using TimeManagement::TimeCarrier;
using TimeManagement::TimeRenderObject;

// The carrier's usual settings: its path, and steps of half a second.
const std::wstring kOnPath = L"PATH=\"Weg\" ";
// Without the pixel-speed flags the speed counts whole steps per second: at 2, a step takes 0.5 s,
// or two updates, whatever its length.
const std::wstring kSteps = L"TO_START_SPEED=\"2\" TO_END_SPEED=\"2\" ";

// One straight path part along y = 10 from x 0 to 200, ridden in two
// seconds (100 pixels a second); the carrier "Bote" (10 x 10) at its start;
// a letter "Brief" below x 50, a parcel "Paket" below x 100 and the goal
// "Tisch" below x 150, each 50 pixels off the path.
std::wstring carrierLevel(const std::wstring& carrierAttributes) {
  const auto thing = [](const wchar_t* name, int x) {
    return L"<RENDER_OBJECT NAME=\"" + std::wstring(name) + L"\"><LOCATION NAME=\"L\" POSITION=\"" +
           std::to_wstring(x) + L" 60\" SIZE=\"10 10\"/></RENDER_OBJECT>";
  };
  // Waypoints are relative to the part's location: "0 0.5" of a 200 x 20 area is (0, 10) and "1
  // 0.5" is (200, 10). DELTA="2" then gives 200 pixels in 2 s, or 25 pixels per update.
  return L"<OBJECTS><OBJEKTE>"
         L"<RENDER_OBJECT TYPE=\"PATH\" NAME=\"Weg\"><PATH_PART NAME=\"Gang\">"
         L"<LOCATION NAME=\"L\" POSITION=\"0 0\" SIZE=\"200 20\"/><WAYPOINTS NAME=\"W\">"
         L"<WAYPOINT POS_REL=\"0 0.5\"/><WAYPOINT POS_REL=\"1 0.5\" DELTA=\"2\"/></WAYPOINTS>"
         L"</PATH_PART><PATH_CONNECTION V1=\"A\" V2=\"B\" PATH=\"Gang\"/></RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"CARRIER\" NAME=\"Bote\" " +
         carrierAttributes +
         L"><LOCATION NAME=\"L\" POSITION=\"0 10\" SIZE=\"10 10\"/>"
         L"<EVENT TYPE=\"ON_JOB_ADDED\" EVENT_NAME=\"Added\"/>"
         L"<EVENT TYPE=\"ON_JOB_ENDED\" EVENT_NAME=\"Ended\"/>"
         L"<EVENT TYPE=\"ON_START_REACHED\" EVENT_NAME=\"Fetched\"/>"
         L"<EVENT TYPE=\"ON_GOAL_REACHED\" EVENT_NAME=\"Delivered\"/>"
         L"<EVENT TYPE=\"ON_JOB_STARTED\" EVENT_NAME=\"Started\"/></RENDER_OBJECT>" +
         thing(L"Brief", 50) + thing(L"Paket", 100) + thing(L"Tisch", 150) +
         L"</OBJEKTE></OBJECTS>";
}

class TimeCarrierTest : public ObjectsFixture {
 protected:
  TimeCarrier& loadCarrier(const std::wstring& attributes) {
    load(carrierLevel(attributes));
    // Needed before any job can run: init is what turns the path's name into a path pointer, as
    // the clone test below shows.
    manager().initAll();
    // Kept for run(). The manager holds the carrier, so the pointer must not be used after
    // manager().clear().
    carrier_ = dynamic_cast<TimeCarrier*>(manager().findObject(L"Bote"));
    EXPECT_NE(carrier_, nullptr);
    return *carrier_;
  }
  static TimeRenderObject* find(const wchar_t* name) { return manager().findObject(name); }
  static D3DXVECTOR2 at(const wchar_t* name) { return find(name)->getLocation(true).position; }
  // Steps of a quarter second until the carrier has no job (at most
  // `frames`); each event as "frame Event PARAM_0".
  std::vector<std::wstring> run(int frames) {
    std::vector<std::wstring> events;
    // The jobs are checked before the update, so the events of the frame that ends the last job
    // are still collected.
    for (int frame = 1; frame <= frames && !carrier_->getJobs().empty(); ++frame) {
      manager().update(0.25);
      for (const objects_test::Call& call : script.calls) {
        events.push_back(std::to_wstring(frame) + L" " + call.event + L" " + call.param0);
      }
      // Without this, the next frame would report the same events again. Events recorded before
      // run() would count as frame 1, so callers clear them first.
      script.calls.clear();
    }
    return events;
  }

  TimeCarrier* carrier_ = nullptr;
};

TEST_F(TimeCarrierTest, AJobIsWalkedFrameByFrame) {
  TimeCarrier& carrier = loadCarrier(kOnPath + kSteps);
  ASSERT_TRUE(carrier.addJob(find(L"Brief"), find(L"Tisch")));
  // addJob itself raises this event, before any update. Taking it here keeps it out of the first
  // frame's list.
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"Added:JOB_ADDED"});
  struct Frame {
    D3DXVECTOR2 carrier;
    D3DXVECTOR2 letter;
    int state;
    std::vector<std::wstring> events;
  };
  // Path 100 px/s, steps of 50 px in half a second each.
  const std::vector<Frame> frames = {
      {{0, 10}, {50, 60}, CarryJob::TO_ITEM, {L"Started:JOB_STARTED"}},
      {{25, 10}, {50, 60}, CarryJob::TO_ITEM, {}},
      {{50, 35}, {50, 60}, CarryJob::STEP_TO_ITEM, {}},  // arrived on the path, steps off
      {{50, 60}, {50, 60}, CarryJob::STEP_BACK_LADEN, {L"Fetched:START_REACHED"}},
      {{50, 35}, {50, 35}, CarryJob::STEP_BACK_LADEN, {}},
      {{50, 10}, {50, 10}, CarryJob::TO_GOAL, {}},
      {{75, 10}, {75, 10}, CarryJob::TO_GOAL, {}},
      {{100, 10}, {100, 10}, CarryJob::TO_GOAL, {}},
      {{125, 10}, {125, 10}, CarryJob::TO_GOAL, {}},
      {{150, 35}, {150, 35}, CarryJob::STEP_TO_GOAL, {}},
      {{150, 60}, {150, 60}, CarryJob::STEP_BACK, {L"Delivered:GOAL_REACHED"}},
      {{150, 35}, {150, 35}, CarryJob::STEP_BACK, {}},
      {{150, 10}, {150, 35}, -1, {L"Ended:"}},
  };
  // One update per row. Frame 1 only starts the job; frame 2 rides 25 pixels; frame 3 reaches x =
  // 50 and already makes the first 25 pixels of the step down, so arriving costs no frame of its
  // own.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    manager().update(0.25);
    EXPECT_EQ(at(L"Bote"), frames[i].carrier) << "frame " << i + 1;
    EXPECT_EQ(at(L"Brief"), frames[i].letter) << "frame " << i + 1;
    // No current job is written as -1, which the last row expects once the job has ended.
    const CarryJob* job = carrier.getCurrentJob();
    EXPECT_EQ(job ? static_cast<int>(job->state) : -1, frames[i].state) << "frame " << i + 1;
    EXPECT_EQ(script.take(), frames[i].events) << "frame " << i + 1;
  }
  EXPECT_TRUE(carrier.getJobs().empty());
}

// Each case changes one setting and compares the frames in which the events fall. Started names
// the carrier, Fetched and Delivered name the item, and Ended has no PARAM_0, hence the trailing
// space in "13 Ended ".
TEST_F(TimeCarrierTest, FlagsAndSpeedsShiftTheStagesOfAJob) {
  struct Case {
    std::wstring attributes;
    bool withGoal;
    std::vector<std::wstring> events;
  };
  // For the first case: fetched in frame 4, back on the path in 6, at x = 125 in 9, at x = 150 and
  // half way down in 10, delivered in 11, back up in 13. With MOVE_TO_END="0" there is no step at
  // the goal, so delivery and end both fall in frame 10. At 25 pixels a second the step takes
  // eight frames, 10 to 17, and the way back 18 to 25.
  const Case cases[] = {
      {kSteps, true, {L"1 Started Bote", L"4 Fetched Brief", L"11 Delivered Brief", L"13 Ended "}},
      // The letter jumps to the carrier on the path, in the frame it arrives.
      {kSteps + L"MOVE_TO_START=\"0\"",
       true,
       {L"1 Started Bote", L"3 Fetched Brief", L"8 Delivered Brief", L"10 Ended "}},
      {kSteps + L"MOVE_TO_END=\"0\"",
       true,
       {L"1 Started Bote", L"4 Fetched Brief", L"10 Delivered Brief", L"10 Ended "}},
      // 50 pixels at 50 pixels a second: four frames out, four back.
      {L"USE_PIXEL_SPEED_START=\"1\" TO_START_SPEED=\"50\" TO_END_SPEED=\"2\"",
       true,
       {L"1 Started Bote", L"6 Fetched Brief", L"15 Delivered Brief", L"17 Ended "}},
      {L"USE_PIXEL_SPEED_END=\"1\" TO_END_SPEED=\"25\" TO_START_SPEED=\"2\"",
       true,
       {L"1 Started Bote", L"4 Fetched Brief", L"17 Delivered Brief", L"25 Ended "}},
      // Without a goal the job ends once the letter is back on the path.
      {kSteps, false, {L"1 Started Bote", L"4 Fetched Brief", L"6 Ended "}},
  };
  for (const Case& test : cases) {
    // Removes the previous case's level, whose objects have the same names that find() looks up.
    manager().clear();
    TimeCarrier& carrier = loadCarrier(kOnPath + test.attributes);
    carrier.addJob(find(L"Brief"), test.withGoal ? find(L"Tisch") : nullptr);
    script.calls.clear();
    // The slowest case ends in frame 25, so 40 is only a bound that keeps a stuck job from looping
    // on.
    EXPECT_EQ(run(40), test.events) << std::string(test.attributes.begin(), test.attributes.end());
  }
}

TEST_F(TimeCarrierTest, JobsRunOneAfterTheOtherInTheOrderGiven) {
  // With both flags off the carrier never leaves the path, so the items move from y = 60 to y = 10
  // and stay there.
  TimeCarrier& carrier = loadCarrier(kOnPath + kSteps + L"MOVE_TO_START=\"0\" MOVE_TO_END=\"0\"");
  // The parcel lies farther from the carrier than the letter but is added first, so the result
  // shows the order of adding and not of distance.
  carrier.addJob(find(L"Paket"), find(L"Tisch"));
  carrier.addJob(find(L"Brief"), find(L"Tisch"));
  EXPECT_EQ(script.take(), (std::vector<std::wstring>{L"Added:JOB_ADDED", L"Added:JOB_ADDED"}));
  const std::vector<std::wstring> events = run(60);
  std::vector<std::wstring> order;
  for (const std::wstring& event : events) {
    // Cuts off the frame number, "3 Fetched Paket" becoming "Fetched Paket", since only the order
    // is compared here.
    order.push_back(event.substr(event.find(L' ') + 1));
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Started Bote", L"Fetched Paket", L"Delivered Paket",
                                              L"Ended ", L"Started Bote", L"Fetched Brief",
                                              L"Delivered Brief", L"Ended "}));
  // Both were carried along the path.
  EXPECT_EQ(at(L"Paket").y, 10.0f);
  EXPECT_EQ(at(L"Brief").y, 10.0f);
}

TEST_F(TimeCarrierTest, ACarrierWithoutItsPathKeepsItsJobsWaiting) {
  TimeCarrier& carrier = loadCarrier(kSteps + L"PATH=\"Nirgends\"");
  EXPECT_TRUE(logHas("TimeCarrier \"Bote\": no path named \"Nirgends\""));
  EXPECT_TRUE(carrier.addJob(find(L"Brief"), find(L"Tisch")));
  EXPECT_TRUE(carrier.addJob(find(L"Paket"), find(L"Tisch")));
  // A job without an item is refused and raises no event, which is why three calls leave only two
  // Added entries.
  EXPECT_FALSE(carrier.addJob(nullptr, find(L"Tisch")));
  EXPECT_TRUE(logHas("TimeCarrier \"Bote\": a job without an item is not taken"));
  EXPECT_EQ(script.take(), (std::vector<std::wstring>{L"Added:JOB_ADDED", L"Added:JOB_ADDED"}));
  // Twenty updates make 5 seconds, more than the 13 updates a complete job takes when the path is
  // there.
  for (int frame = 0; frame < 20; ++frame) {
    manager().update(0.25);
  }
  EXPECT_EQ(script.take(), std::vector<std::wstring>{});
  EXPECT_EQ(carrier.getJobs().size(), 2u);
  // Waiting jobs stay in the list, but none counts as current until it has been started.
  EXPECT_EQ(carrier.getCurrentJob(), nullptr);
  EXPECT_EQ(at(L"Bote"), D3DXVECTOR2(0, 10));
}

TEST_F(TimeCarrierTest, ACloneTakesTheSettingsButNoJobsAndNoPath) {
  TimeCarrier& carrier = loadCarrier(kOnPath + L"MOVE_TO_START=\"0\"");
  carrier.addJob(find(L"Brief"), find(L"Tisch"));
  // The test releases the copy itself through Held.
  objects_test::Held<TimeCarrier> copy(static_cast<TimeCarrier*>(carrier.clone()));
  EXPECT_TRUE(copy->getJobs().empty());
  EXPECT_EQ(copy->getPath(), nullptr);
  EXPECT_EQ(copy->getPathName(), L"Weg");
  // The copy has only the path's name until init() looks it up; it then shares the original's path
  // object instead of getting one of its own.
  copy->init();
  EXPECT_EQ(copy->getPath(), carrier.getPath());
}

}  // namespace
