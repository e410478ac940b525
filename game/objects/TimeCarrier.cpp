/*
 * Works through a queue of carry jobs as a state machine on the front of jobs_. The path drives
 * the travelling: routeTo sends the carrier off, and onArrived turns the arrival into the next
 * step state. update drives the steps off the path and back, and starts a waiting job when none is
 * current. init has to find the path before a job can start. While working_ is true, jobs_ is not
 * empty and its front is the current job; the step methods rely on that.
 */
#include "game/objects/TimeCarrier.h"

#include <iterator>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimePath.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

TimeCarrier::TimeCarrier(const Zelvo::XMLNode& node) : TimeTransportObject(node) {
  static constexpr const wchar_t* kEventWords[] = {
      L"ON_JOB_ADDED", L"ON_JOB_ENDED", L"ON_START_REACHED", L"ON_GOAL_REACHED", L"ON_JOB_STARTED"};
  // The table has to cover the carrier's indices before readEvents fills them. The words stand in
  // the order of CarrierEvent from ON_JOB_ADDED on, so kEventWords[2] belongs to ON_START_REACHED;
  // a new event goes into both lists at the same place.
  growEventTable(CARRIER_EVENT_COUNT);
  readEvents(node, kEventWords, std::size(kEventWords), ON_JOB_ADDED);
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeCarrier*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      settings_ = source->settings_;
    }
  }
  // Runs after the template's settings are in, so that the node's own attributes win over them.
  readSettings(node);
}

TimeCarrier::TimeCarrier(const TimeCarrier& other)
    : TimeTransportObject(other), settings_(other.settings_), pathName_(other.pathName_) {}

TimeCarrier::~TimeCarrier() {
  // Disconnects both signals; otherwise the path would go on calling a destroyed carrier.
  setPath(nullptr);
}

void TimeCarrier::readSettings(const Zelvo::XMLNode& node) {
  Zelvo::readAttribute(node, L"PATH", pathName_);
  Zelvo::readAttribute(node, L"MOVE_TO_START", settings_.moveToStart);
  Zelvo::readAttribute(node, L"MOVE_TO_END", settings_.moveToEnd);
  Zelvo::readAttribute(node, L"USE_PIXEL_SPEED_START", settings_.pixelSpeedStart);
  Zelvo::readAttribute(node, L"USE_PIXEL_SPEED_END", settings_.pixelSpeedEnd);
  Zelvo::readAttribute(node, L"TO_START_SPEED", settings_.toStartSpeed);
  Zelvo::readAttribute(node, L"TO_END_SPEED", settings_.toEndSpeed);
  for (const float speed : {settings_.toStartSpeed, settings_.toEndSpeed}) {
    // Written as a negation so that NaN is reported too, which a test for speed <= 0 would miss.
    if (!(speed > 0.0f)) {
      logObjectsWarning(L"TimeCarrier \"" + getName() + L"\": a step speed of " +
                        std::to_wstring(speed) + L" is not above 0; that step takes no time");
    }
  }
}

TimeRenderObject* TimeCarrier::clone() const {
  return new TimeCarrier(*this);
}

// ---- the path

void TimeCarrier::init() {
  auto* path =
      dynamic_cast<TimePath*>(TimeRenderObjectManager::getInstance()->findObject(pathName_));
  if (!path) {
    logObjectsWarning(L"TimeCarrier \"" + getName() + L"\": no path named \"" + pathName_ +
                      L"\"; the carrier keeps its jobs waiting");
  }
  setPath(path);
}

// The old connections go before new ones are made, so a second call, even with the same path, does
// not leave the carrier connected twice.
void TimeCarrier::setPath(TimePath* path) {
  if (path_) {
    path_->arrived.disconnect(this);
    path_->destroyed.disconnect(this);
  }
  path_ = path;
  if (path_) {
    path_->arrived.connect(this, &TimeCarrier::onArrived);
    path_->destroyed.connect(this, &TimeCarrier::onPathDestroyed);
  }
}

// With path_ null, routeTo does nothing and update starts no further job.
void TimeCarrier::onPathDestroyed(Zelvo::NamedObject* /*path*/) {
  path_ = nullptr;
}

void TimeCarrier::routeTo(const TimeRenderObject& target) {
  if (path_) {
    path_->sendItem(this, target.getLocation(true).position);
  }
}

// ---- jobs

bool TimeCarrier::addJob(TimeRenderObject* item, TimeRenderObject* goal) {
  if (!item) {
    logObjectsWarning(L"TimeCarrier \"" + getName() + L"\": a job without an item is not taken");
    return false;
  }
  CarryJob job;
  job.item.reset(item);
  job.goal.reset(goal);
  // Queued before the event fires, so a handler already finds the job in getJobs. Work on it
  // begins in update, not here.
  jobs_.push_back(std::move(job));
  TimeEventParams params(this);
  params.addObject(item, L"PARAM_0");
  params.addObject(goal, L"PARAM_1");
  params.addString(L"JOB_ADDED", L"ACTION");
  fireEvent(ON_JOB_ADDED, params);
  return true;
}

void TimeCarrier::startJob() {
  working_ = true;
  CarryJob& job = jobs_.front();
  // Set before routeTo, so that an arrival signalled during that call finds the state onArrived
  // expects.
  job.state = CarryJob::TO_ITEM;
  const Zelvo::Retained<TimeRenderObject> item = job.item;
  routeTo(*item);
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  params.addString(L"JOB_STARTED", L"ACTION");
  fireEvent(ON_JOB_STARTED, params);
}

// The event fires while the job is still at the front and working_ is true, so getCurrentJob gives
// handlers the job that is ending. update starts the next one on its following call.
void TimeCarrier::endJob() {
  TimeEventParams params(this);
  fireEvent(ON_JOB_ENDED, params);
  working_ = false;
  // The job's item and goal are let go once the queue is in order again.
  const CarryJob done = std::move(jobs_.front());
  jobs_.pop_front();
}

void TimeCarrier::onArrived(TimeTransportObject* item) {
  // The signal belongs to the path and names the item that arrived, which need not be this
  // carrier.
  if (item != this || !working_) {
    return;
  }
  CarryJob& job = jobs_.front();
  const D3DXVECTOR2 here = getLocation(true).position;
  // Only the two travelling states react; during a step an arrival changes nothing. A job without
  // a goal does not get to STEP_TO_GOAL, which is why stepToGoal and stepBack use the goal
  // unchecked.
  if (job.state == CarryJob::TO_ITEM) {
    job.state = CarryJob::STEP_TO_ITEM;
    step_.begin(here, job.item->getLocation(true).position, settings_.toStartSpeed,
                settings_.pixelSpeedStart);
  } else if (job.state == CarryJob::TO_GOAL && job.goal) {
    job.state = CarryJob::STEP_TO_GOAL;
    step_.begin(here, job.goal->getLocation(true).position, settings_.toEndSpeed,
                settings_.pixelSpeedEnd);
  }
}

// ---- the step

void TimeCarrier::update(double dt) {
  // Event handlers may drop the last other reference to the carrier; this one keeps it alive until
  // carryItem is through.
  const Zelvo::Retained<TimeCarrier> keep(this);
  TimeTransportObject::update(dt);
  if (path_ && !working_ && !jobs_.empty()) {
    startJob();
  }
  if (!working_) {
    return;
  }
  switch (jobs_.front().state) {
    case CarryJob::STEP_TO_ITEM:
      stepToItem(dt);
      break;
    case CarryJob::STEP_BACK_LADEN:
      stepBackLaden(dt);
      break;
    case CarryJob::STEP_TO_GOAL:
      stepToGoal(dt);
      break;
    case CarryJob::STEP_BACK:
      stepBack(dt);
      break;
    default:
      break;
  }
  // Comes after the step, so the item follows to the new position in the same update. The step may
  // have ended the job, hence the test of working_ in carryItem.
  carryItem();
}

void TimeCarrier::stepToItem(double dt) {
  CarryJob& job = jobs_.front();
  // Fetched on the path, the item takes over the carrier's whole placement, whereas carryItem
  // changes only its position.
  if (!settings_.moveToStart) {
    Placement placement = getLocation(true);
    job.item->moveTo(placement, false, 0.0);
    headForGoal();
    return;
  }
  // Aimed anew in each update, so the step still ends at the item if the item moves meanwhile.
  step_.to = job.item->getLocation(true).position;
  placeAt(step_.advance(dt));
  if (!step_.isDone()) {
    return;
  }
  job.state = CarryJob::STEP_BACK_LADEN;
  step_.reverse(getLocation(true).position);
  fireJobEvent(ON_START_REACHED, L"START_REACHED");
}

void TimeCarrier::stepBackLaden(double dt) {
  placeAt(step_.advance(dt));
  if (step_.isDone()) {
    headForGoal();
  }
}

void TimeCarrier::headForGoal() {
  CarryJob& job = jobs_.front();
  // Read before the state is overwritten. STEP_TO_ITEM means the item was fetched without a step,
  // so START_REACHED is still due; after a step stepToItem has already fired it.
  const bool fetchedOnPath = job.state == CarryJob::STEP_TO_ITEM;
  job.state = CarryJob::TO_GOAL;
  const Zelvo::Retained<TimeRenderObject> goal = job.goal;
  if (goal) {
    routeTo(*goal);
  }
  if (fetchedOnPath) {
    fireJobEvent(ON_START_REACHED, L"START_REACHED");
  }
  // Without a goal the job ends here, so ON_JOB_ENDED follows ON_START_REACHED with no travel
  // between.
  if (!goal && working_) {
    endJob();
  }
}

void TimeCarrier::stepToGoal(double dt) {
  CarryJob& job = jobs_.front();
  if (!settings_.moveToEnd) {
    fireJobEvent(ON_GOAL_REACHED, L"GOAL_REACHED");
    endJob();
    return;
  }
  step_.to = job.goal->getLocation(true).position;
  placeAt(step_.advance(dt));
  if (!step_.isDone()) {
    return;
  }
  job.state = CarryJob::STEP_BACK;
  step_.reverse(getLocation(true).position);
  fireJobEvent(ON_GOAL_REACHED, L"GOAL_REACHED");
}

void TimeCarrier::stepBack(double dt) {
  placeAt(step_.advance(dt));
  if (!step_.isDone()) {
    return;
  }
  const Zelvo::Retained<TimeRenderObject> goal = jobs_.front().goal;
  // Routed while the state is still STEP_BACK, so onArrived ignores an arrival signalled during
  // the call.
  routeTo(*goal);
  endJob();
}

void TimeCarrier::placeAt(const D3DXVECTOR2& position) {
  Placement placement = getLocation(true);
  placement.position = position;
  moveTo(placement, false, 0.0);
}

void TimeCarrier::carryItem() {
  // The comparison relies on CarryJob declaring the states before the fetch ahead of
  // STEP_BACK_LADEN.
  if (!working_ || jobs_.front().state < CarryJob::STEP_BACK_LADEN) {
    return;
  }
  TimeRenderObject& item = *jobs_.front().item;
  Placement placement = item.getLocation(true);
  placement.position = getLocation(true).position;
  item.moveTo(placement, false, 0.0);
}

void TimeCarrier::fireJobEvent(std::size_t index, const wchar_t* action) {
  const CarryJob& job = jobs_.front();
  TimeEventParams params(this);
  params.addObject(job.item.get(), L"PARAM_0");
  params.addObject(job.goal.get(), L"PARAM_1");
  params.addObject(this, L"PARAM_2");
  params.addString(action, L"ACTION");
  fireEvent(index, params);
}

}  // namespace TimeManagement
