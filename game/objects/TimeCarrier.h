#pragma once
// A carrier: an item that walks its path to fetch items and bring them to
// goals, one job after the other in the order they were given. Made for
// TYPE="CARRIER":
//
//   <RENDER_OBJECT TYPE="CARRIER" NAME="Bote" VORLAGE="..." PATH="Weg"
//       MOVE_TO_START="1" MOVE_TO_END="1" TO_START_SPEED="1" TO_END_SPEED="120"
//       USE_PIXEL_SPEED_START="0" USE_PIXEL_SPEED_END="1">
//     <EVENT TYPE="ON_JOB_ADDED" EVENT_NAME="..."/>
//   </RENDER_OBJECT>
//
// A job: travel on the path to the point nearest the item, step off to the
// item and back with it ("MOVE_TO_START"; without, the item jumps to the
// carrier on the path), travel to the point nearest the goal, step off to
// the goal and back ("MOVE_TO_END"; without, the job ends on the path).
// While the carrier has the item, the item goes wherever the carrier goes.
// A step takes 1 / speed seconds, or moves speed pixels per second with its
// "USE_PIXEL_SPEED_..." flag; a speed of 0 or less steps at once. A
// template carrier gives its flags and speeds, not its path.
//
// Level events (the carrier is the source of each):
//   ON_JOB_ADDED      "JOB_ADDED"      PARAM_0 item, PARAM_1 goal
//   ON_JOB_ENDED      (no action)
//   ON_START_REACHED  "START_REACHED"  PARAM_0 item, PARAM_1 goal, PARAM_2 carrier
//   ON_GOAL_REACHED   "GOAL_REACHED"   PARAM_0 item, PARAM_1 goal, PARAM_2 carrier
//   ON_JOB_STARTED    "JOB_STARTED"    PARAM_0 carrier
//
// A carrier without a path keeps its jobs queued. A job without a goal ends
// once the item is fetched. The carrier does not run the objects' start-up
// ("ON_INIT" does not fire for it or its sub-objects).

#include <deque>
#include <string>

#include <game/objects/CarrierStep.h>
#include <game/objects/CarryJob.h>
#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

class TimePath;

class TimeCarrier : public TimeTransportObject {
 public:
  enum CarrierEvent : std::size_t {
    ON_JOB_ADDED = EVENT_COUNT + 2,
    ON_JOB_ENDED,
    ON_START_REACHED,
    ON_GOAL_REACHED,
    ON_JOB_STARTED,
    CARRIER_EVENT_COUNT
  };

  explicit TimeCarrier(const Zelvo::XMLNode& node);
  // The path's name, flags and speeds; no jobs and no path until it starts.
  TimeCarrier(const TimeCarrier& other);
  ~TimeCarrier() override;

  TimeRenderObject* clone() const override;
  // Finds the path by name.
  void init() override;
  void update(double dt) override;

  // Queues a job; false (and a log line) without an item.
  bool addJob(TimeRenderObject* item, TimeRenderObject* goal);

  const std::deque<CarryJob>& getJobs() const { return jobs_; }
  // The job being worked on, or null.
  const CarryJob* getCurrentJob() const { return working_ ? &jobs_.front() : nullptr; }
  TimePath* getPath() const { return path_; }
  const std::wstring& getPathName() const { return pathName_; }

 private:
  struct Settings {
    bool moveToStart = true;
    bool moveToEnd = true;
    bool pixelSpeedStart = false;
    bool pixelSpeedEnd = false;
    float toStartSpeed = 1.0f;
    float toEndSpeed = 1.0f;
  };

  void readSettings(const Zelvo::XMLNode& node);
  void setPath(TimePath* path);
  void onPathDestroyed(Zelvo::NamedObject* path);
  void onArrived(TimeTransportObject* item);
  void startJob();
  void stepToItem(double dt);
  void stepBackLaden(double dt);
  void stepToGoal(double dt);
  void stepBack(double dt);
  // The item is fetched: on to the goal, or the end of a job without one.
  void headForGoal();
  void endJob();
  void routeTo(const TimeRenderObject& target);
  void placeAt(const D3DXVECTOR2& position);
  void carryItem();
  void fireJobEvent(std::size_t index, const wchar_t* action);

  Settings settings_;
  std::wstring pathName_;
  TimePath* path_ = nullptr;  // not held; forgotten when it goes
  std::deque<CarryJob> jobs_;
  bool working_ = false;  // the first job is the current one
  CarrierStep step_;
};

}  // namespace TimeManagement
