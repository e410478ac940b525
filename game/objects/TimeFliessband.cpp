/*
 * Builds a chain of parts from records in init, lets items in at the entry part and, on a queue
 * belt, decides in each update which items may move. For that it treats the chain as one line:
 * collectPositions gives the items positions along the whole belt, the hold methods correct them
 * and set the halted flags, and applyPositions hands corrections back to the parts. Both passes
 * must walk parts_ in the same order with the same offsets. Until init has run there are no parts,
 * and items offered to the belt are ignored.
 */
#include "game/objects/TimeFliessband.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeFliessbandPart.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportObject.h>
#include <game/objects/TimeTransportProduct.h>

namespace TimeManagement {

namespace {

// Stands for "no neighbour": no index into inserts_ can reach it, so findInsert answers null.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// How far a queue item may stand off its neighbour and still count as touching.
constexpr float kTouch = 0.01f;

D3DXVECTOR2 roundedUp(const D3DXVECTOR2& point) {
  return D3DXVECTOR2(std::ceil(point.x), std::ceil(point.y));
}

}  // namespace

TimeFliessband::TimeFliessband(const Zelvo::XMLNode& node) : TimeTransport(node) {
  setAddSubsToManager(true);
  static constexpr const wchar_t* kEventWords[] = {
      L"ON_CAN_SPAWN",           L"ON_20_PERCENT_REACHED",  L"ON_80_PERCENT_REACHED",
      L"ON_95_PERCENT_REACHED",  L"ON_20_PERCENT_EXCEEDED", L"ON_80_PERCENT_EXCEEDED",
      L"ON_95_PERCENT_EXCEEDED", L"ON_END_REACHED"};
  growEventTable(BELT_EVENT_COUNT);
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeFliessband*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      // Copied before the node is read, so the node's own SPEED and REALFLIESSBAND win, while its
      // part records are appended to the template's. A template that has been through init has no
      // records left to give, since init clears them.
      copySettings(*source);
    }
  }
  readEvents(node, kEventWords, std::size(kEventWords), ON_CAN_SPAWN);
  if (Zelvo::readAttribute(node, L"SPEED", speedSlots_[4]) && !(speedSlots_[4] > 0.0f)) {
    logObjectsWarning(L"TimeFliessband \"" + getName() + L"\": SPEED " +
                      std::to_wstring(speedSlots_[4]) +
                      L" is not above 0; the belt stands still or runs backwards");
  }
  Zelvo::readAttribute(node, L"REALFLIESSBAND", real_);
  readInserts(node);
}

TimeFliessband::TimeFliessband(const TimeFliessband& other) : TimeTransport(other) {
  copySettings(other);
}

TimeFliessband::~TimeFliessband() {
  for (TimeFliessbandPart* part : parts_) {
    // Takes over the reference that link added and releases it at the end of each pass. The part's
    // pointer to the belt is cleared first, as the part may live on through other references.
    const auto listed = Zelvo::Retained<TimeFliessbandPart>::adopt(part);
    part->setTransport(nullptr);
  }
}

void TimeFliessband::copySettings(const TimeFliessband& other) {
  speedSlots_ = other.speedSlots_;
  paused_ = other.paused_;
  pauseDirty_ = other.pauseDirty_;
  real_ = other.real_;
  reversed_ = other.reversed_;
  inserts_ = other.inserts_;
}

void TimeFliessband::readInserts(const Zelvo::XMLNode& node) {
  std::wstring colour;
  Zelvo::readAttribute(node, L"SET_COLOR", colour);
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"FLIESSBANDPART")) {
    inserts_.emplace_back(child, colour);
  }
}

TimeRenderObject* TimeFliessband::clone() const {
  return new TimeFliessband(*this);
}

void TimeFliessband::render(const TimeRenderContext& /*context*/) {}

// ---- building

void TimeFliessband::init() {
  TimeTransport::init();
  // Back to "no level yet", so the next update of a queue belt reports its starting level as a
  // change.
  lastLevel_ = -1.0f;
  if (inserts_.empty()) {
    return;
  }
  // Every part is made before the first is linked, because a record can join to one further down
  // the list.
  std::vector<TimeFliessbandPart*> created;  // the creation reference of each
  for (const TimeFliessbandInsert& insert : inserts_) {
    created.push_back(insert.createPart(getName()));
  }
  for (std::size_t index = 0; index < inserts_.size(); ++index) {
    link(index, created);
  }
  // Only now, as link finds parts through pointers into inserts_. With the records gone, a further
  // init builds nothing.
  inserts_.clear();
  // Gives up the creation references; the linked parts live on through the reference taken in
  // link.
  Zelvo::releaseAll(created);
  for (TimeFliessbandPart* part : parts_) {
    TimeRenderObjectManager::getInstance()->removeObject(part);
    addSub(part, false);
  }
  // Speeds set before init only reached the slots, as there were no parts yet; here they reach the
  // parts.
  applySpeed();
}

const TimeFliessbandInsert* TimeFliessband::findInsert(const std::optional<std::wstring>& name,
                                                       std::size_t neighbour) const {
  // Without a name the neighbour in record order is meant. The first record asks with kNone and
  // the last with inserts_.size(), so both ends of the chain get null and no warning.
  if (!name) {
    return neighbour < inserts_.size() ? &inserts_[neighbour] : nullptr;
  }
  for (const TimeFliessbandInsert& insert : inserts_) {
    if (insert.name == *name) {
      return &insert;
    }
  }
  logObjectsWarning(L"TimeFliessband \"" + getName() + L"\": no part record named \"" + *name +
                    L"\" to join to");
  return nullptr;
}

void TimeFliessband::link(std::size_t index, const std::vector<TimeFliessbandPart*>& created) {
  const TimeFliessbandInsert& record = inserts_[index];
  TimeFliessbandPart* part = created[index];
  const TimeFliessbandInsert* prev = findInsert(record.prevName, index > 0 ? index - 1 : kNone);
  const TimeFliessbandInsert* next = findInsert(record.nextName, index + 1);
  if (!part) {
    return;
  }
  // inserts_ and created run in parallel, so a record's distance from the start is its part's
  // index: the third record leads to created[2]. The result is null if that part could not be
  // made.
  const auto partOf = [&](const TimeFliessbandInsert* insert) -> TimeFliessbandPart* {
    return insert ? created[static_cast<std::size_t>(insert - inserts_.data())] : nullptr;
  };
  part->setTransport(this);
  // If several records are marked as start, the last one counts. If none is, entryPart_ stays null
  // and addObject takes no items.
  if (record.start) {
    entryPart_ = part;
  }
  // A part is listed and retained once even if it comes up twice, which matches the single release
  // in the destructor.
  if (std::find(parts_.begin(), parts_.end(), part) == parts_.end()) {
    part->retain();
    parts_.push_back(part);
  }
  if (TimeFliessbandPart* before = partOf(prev)) {
    // The previous part's exit is its end A when it is laid reversed.
    const TimeFliessbandPart::Joint joint{before, prev->reverse};
    // A part laid reversed is entered at its end B, so the previous part joins there instead of at
    // A; for the next part below it is the other way round.
    if (record.reverse) {
      part->setJointB(joint);
    } else {
      part->setJointA(joint);
    }
    // Moves the part by the difference of the rounded points, a whole number in each axis. With
    // the exit at x = 100.2 and the entry at 40.7 that is 101 - 41 = 60; the entry lands on 100.7,
    // which rounds up to 101 like the exit. Links are made in record order, so welded neighbours
    // fall into place from the front of the chain.
    if (record.weld) {
      const D3DXVECTOR2 exit = roundedUp(before->getEndPoint(prev->reverse));
      const D3DXVECTOR2 entry = roundedUp(part->getEndPoint(!record.reverse));
      Placement placement = part->getLocation(false);
      placement.position += exit - entry;
      part->moveTo(placement, part->isRelativeToParent(), 0.0);
    }
  }
  if (TimeFliessbandPart* after = partOf(next)) {
    // The next part's entry is its end A unless it is laid reversed.
    const TimeFliessbandPart::Joint joint{after, !next->reverse};
    if (record.reverse) {
      part->setJointA(joint);
    } else {
      part->setJointB(joint);
    }
  }
}

// ---- controls

void TimeFliessband::setPause(const bool& paused) {
  paused_ = paused;
  pauseDirty_ = true;
}

void TimeFliessband::setReverse(const bool& reversed) {
  // The parts are toggled, not set, so that each keeps its own direction relative to the belt. A
  // repeated call with the same value must therefore stop here, or it would turn them back.
  if (reversed == reversed_) {
    return;
  }
  reversed_ = reversed;
  for (TimeFliessbandPart* part : parts_) {
    part->toggleReversed();
  }
}

void TimeFliessband::setSpeed(const float& value, const std::int16_t& slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSpeedSlots) {
    speedSlots_[static_cast<std::size_t>(slot)] = value;
  }
  applySpeed();
}

// Slot 3 caps slot 2, the larger of slots 0 and 1 counts, and slot 4 scales the result. Slots of
// 1, 1.5, 3, 2 and 2 give min(3, 2) x max(1, 1.5) x 2 = 6.
float TimeFliessband::getSpeed() const {
  return std::min(speedSlots_[2], speedSlots_[3]) * std::max(speedSlots_[0], speedSlots_[1]) *
         speedSlots_[4];
}

void TimeFliessband::applySpeed() {
  const float speed = getSpeed();
  for (TimeFliessbandPart* part : parts_) {
    part->setSpeed(speed);
  }
}

// ---- items

void TimeFliessband::addObject(TimeTransportObject* item) {
  if (!entryPart_ || !item) {
    return;
  }
  // A taken entry is only logged; the item is put on the belt all the same.
  if (!real_ && !isEntryFree()) {
    logObjectsWarning(L"TimeFliessband \"" + getName() + L"\": its queue's entry is taken; \"" +
                      item->getName() + L"\" waits over the rearmost item until that moves on");
  }
  const bool atA = !entryPart_->isReversed();
  if (!entryPart_->addProduct(item, atA, -1.0f, -1.0f)) {
    logObjectsWarning(L"TimeFliessband \"" + getName() +
                      L"\": its start part has no waypoints; \"" + item->getName() +
                      L"\" is not put on the belt");
    return;
  }
  // Comes last, so an item the entry part refuses is not entered in the transport either.
  TimeTransport::addObject(item);
}

void TimeFliessband::removeObject(TimeTransportObject* item) {
  // The parts may hold the last references to the item, which is still needed for the base class
  // call.
  const Zelvo::Retained<TimeTransportObject> keep(item);
  for (TimeFliessbandPart* part : Zelvo::RetainedSnapshot<TimeFliessbandPart>(parts_)) {
    part->removeProduct(item);
  }
  TimeTransport::removeObject(item);
}

std::vector<TimeTransportObject*> TimeFliessband::getObjects(bool sorted) {
  std::vector<TimeTransportObject*> items;
  // Sorted means by belt position, which is worked out afresh; otherwise the items come part by
  // part. The pointers carry no reference.
  if (sorted) {
    for (const TimeTransportProduct* product : collectPositions()) {
      items.push_back(product->item.get());
    }
    return items;
  }
  for (const TimeFliessbandPart* part : parts_) {
    for (const TimeTransportProduct* product : part->getProducts()) {
      items.push_back(product->item.get());
    }
  }
  return items;
}

// ---- the step

bool TimeFliessband::isEntryFree(const std::vector<TimeTransportProduct*>& sorted) {
  // Expects the records sorted lowest first. A rearmost item 40 wide blocks the entry at position
  // 35 and frees it at 40.
  return sorted.empty() || sorted.front()->beltPosition >= sorted.front()->item->getWidth();
}

bool TimeFliessband::isEntryFree() {
  return isEntryFree(collectPositions());
}

// setReverse flips both sides of the comparison, so the answer for a part stays the same when the
// belt turns, and positions go on being counted from the same end of the belt.
bool TimeFliessband::againstBelt(const TimeFliessbandPart& part) const {
  return part.isReversed() != reversed_;
}

std::vector<TimeTransportProduct*> TimeFliessband::collectPositions() {
  std::vector<TimeTransportProduct*> records;
  float offset = 0.0f;
  for (TimeFliessbandPart* part : parts_) {
    // The offset is the total time of the parts before this one: after parts of 100 and 50 the
    // third gets 150.
    part->collectProducts(offset, againstBelt(*part), records);
    offset += part->getTotalTime();
  }
  // Stable, so items at equal positions keep the order in which they were collected.
  std::stable_sort(records.begin(), records.end(),
                   [](const TimeTransportProduct* a, const TimeTransportProduct* b) {
                     return a->beltPosition < b->beltPosition;
                   });
  return records;
}

void TimeFliessband::applyPositions() {
  float offset = 0.0f;
  for (TimeFliessbandPart* part : parts_) {
    part->applyPositions(offset, againstBelt(*part));
    offset += part->getTotalTime();
  }
}

void TimeFliessband::update(double dt) {
  // Handlers of the events fired below may let go of the belt; this keeps it alive to the end of
  // the step.
  const Zelvo::Retained<TimeFliessband> keep(this);
  TimeTransport::update(dt);
  if (pauseDirty_) {
    pauseDirty_ = false;
    for (TimeFliessbandPart* part : parts_) {
      part->setStopped(paused_);
    }
  }
  // A running belt neither holds items back nor reports a level, so getLevel stays at -1 for it.
  if (real_) {
    return;
  }
  float length = 0.0f;
  for (const TimeFliessbandPart* part : parts_) {
    length += part->getTotalTime();
  }
  // The level events may take items off: the records stay alive meanwhile.
  const std::vector<TimeTransportProduct*> sorted = collectPositions();
  const Zelvo::RetainedSnapshot<TimeTransportProduct> held(sorted);
  // The level is how far the foremost item has come, not how many items there are: at 150 on a
  // belt of 200 it is 75. The test of length avoids a division by zero.
  const float level =
      sorted.empty() || !(length > 0.0f) ? 0.0f : sorted.back()->beltPosition / length * 100.0f;
  fireLevelEvents(level);
  if (reversed_) {
    holdBackward(sorted);
  } else {
    holdForward(sorted);
  }
}

void TimeFliessband::fireLevelEvents(float level) {
  const float last = lastLevel_;
  // Stored before any event fires, so handlers get the new level from getLevel.
  lastLevel_ = level;
  struct Threshold {
    bool fires;
    std::size_t index;
    const wchar_t* action;
  };
  // The conditions are settled before the first event fires, so handlers cannot alter them. One
  // step can cross several marks: from 10 to 85 fires the 20 and then the 80 event. The EXCEEDED
  // rows fire on falling below a mark, highest first; the test for -1 lets a belt that starts
  // below 20 report that once.
  const Threshold thresholds[] = {
      {level >= 20.0f && last < 20.0f, ON_20_PERCENT_REACHED, L"20_PERCENT_REACHED"},
      {level >= 80.0f && last < 80.0f, ON_80_PERCENT_REACHED, L"80_PERCENT_REACHED"},
      {level >= 95.0f && last < 95.0f, ON_95_PERCENT_REACHED, L"95_PERCENT_REACHED"},
      {level >= 100.0f && last < 100.0f, ON_END_REACHED, L"100_PERCENT_REACHED"},
      {level < 95.0f && last >= 95.0f, ON_95_PERCENT_EXCEEDED, L"95_PERCENT_EXCEEDED"},
      {level < 80.0f && last >= 80.0f, ON_80_PERCENT_EXCEEDED, L"80_PERCENT_EXCEEDED"},
      {level < 20.0f && (last >= 20.0f || last == -1.0f), ON_20_PERCENT_EXCEEDED,
       L"20_PERCENT_EXCEEDED"},
  };
  for (const Threshold& threshold : thresholds) {
    if (threshold.fires) {
      fireSimple(threshold.index, threshold.action);
    }
  }
}

void TimeFliessband::holdForward(const std::vector<TimeTransportProduct*>& records) {
  bool corrected = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    TimeTransportProduct& record = *records[i];
    const float width = record.item->getWidth();
    // low is where the item just touches the one behind, or has cleared its own width if it is the
    // rearmost; high is where it touches the one ahead.
    const float low =
        i == 0 ? width : records[i - 1]->beltPosition + records[i - 1]->item->getWidth();
    const float high = i + 1 < records.size() ? records[i + 1]->beltPosition - width
                                              : std::numeric_limits<float>::max();
    float& position = record.beltPosition;
    // Within kTouch past a limit the item is set exactly on it, so small overshoots do not add up.
    // position refers to the record, so the next item already measures from the corrected value.
    if (low < position && position < low + kTouch) {
      position = low;
      corrected = true;
    }
    if (high < position && position < high + kTouch) {
      position = high;
      corrected = true;
    }
    // A gap behind stops the item as well as a lack of room ahead. With widths of 40 and items at
    // 30 and 75, the front one's low is 70, so it waits until the rear one reaches 35; then both
    // move on together.
    record.halted = position > high + kTouch || position > low + kTouch;
  }
  if (corrected) {
    applyPositions();
  }
  // Comes after all records are settled, because a handler may put a new item on the belt. An
  // empty belt counts as free.
  if (isEntryFree(records)) {
    fireSimple(ON_CAN_SPAWN, L"CAN_SPAWN");
  }
}

void TimeFliessband::holdBackward(const std::vector<TimeTransportProduct*>& records) {
  // Runs from the foremost item down, since each one takes over the halt of the item ahead, which
  // must be decided first. The foremost always moves. With a width of 40, an item at 50 waits
  // while the one ahead is beyond 90 and moves once that has come back to 90.
  for (std::size_t i = records.size(); i-- > 0;) {
    if (i + 1 == records.size()) {
      records[i]->halted = false;
      continue;
    }
    const TimeTransportProduct& ahead = *records[i + 1];
    records[i]->halted = ahead.halted || ahead.beltPosition > records[i]->beltPosition +
                                                                  records[i]->item->getWidth();
  }
}

}  // namespace TimeManagement
