/*
 * Builds a product out of transport items held as subs. The accept records in rules_ drive it: a
 * record is found by item name, and its count is compared with its limits to answer whether an
 * item fits or the object is full. Taking an item in runs from the record lookup through the
 * choice of part (the item, a copy of a template or nothing) to attaching it and a recount, which
 * may create automatic parts and send parts to their goals. Absorbing another object does this for
 * its parts, then empties it and fires the events.
 */
#include "game/objects/TimeTransportCombiObjekt.h"

#include <algorithm>
#include <iterator>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransport.h>
#include <game/objects/TimeTransportPart.h>

namespace TimeManagement {

TimeTransportCombiObjekt::TimeTransportCombiObjekt(const Zelvo::XMLNode& node)
    : TimeTransportObject(node) {
  static constexpr const wchar_t* kEventWords[] = {L"ON_COMBINE", L"ON_FULL", L"ON_CLEAR"};
  growEventTable(COMBI_EVENT_COUNT);
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeTransportCombiObjekt*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      // The template's records come first and this node's own are appended, so for a name in both
      // the template's record is the one findRule returns.
      rules_ = source->rules_;
      speed_ = source->speed_;
      recount(0.0);
    }
  }
  readEvents(node, kEventWords, std::size(kEventWords), ON_COMBINE);
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"ACCEPTS")) {
    rules_.emplace_back(child);
  }
  Zelvo::readAttribute(node, L"SPEED", speed_);
  // Speed 0 puts parts at their goals at once, so a fresh object shows no movement.
  recount(0.0);
}

TimeTransportCombiObjekt::TimeTransportCombiObjekt(const TimeTransportCombiObjekt& other)
    : TimeTransportObject(other), rules_(other.rules_), speed_(other.speed_) {
  // The copied counts describe the other object's parts; they are taken anew from the subs of this
  // one.
  recount(0.0);
}

TimeRenderObject* TimeTransportCombiObjekt::clone() const {
  return new TimeTransportCombiObjekt(*this);
}

TimeRenderObject* TimeTransportCombiObjekt::hitTest(const D3DXVECTOR2& point, bool onlyUnmarked) {
  return TimeTransportObject::hitTest(point, onlyUnmarked) ? this : nullptr;
}

// ---- questions

TimeAcceptRule* TimeTransportCombiObjekt::findRule(const std::wstring& itemName) {
  // Records are tried in order and the search stops at the first match, even a full one.
  for (TimeAcceptRule& rule : rules_) {
    if (rule.takes(itemName)) {
      return &rule;
    }
  }
  return nullptr;
}

const TimeAcceptRule* TimeTransportCombiObjekt::findRule(const std::wstring& itemName) const {
  return const_cast<TimeTransportCombiObjekt*>(this)->findRule(itemName);
}

bool TimeTransportCombiObjekt::accepts(const TimeTransportObject* item) const {
  if (!item) {
    return false;
  }
  // A combination is judged by its parts; its own name is not looked up.
  if (const auto* combination = dynamic_cast<const TimeTransportCombiObjekt*>(item)) {
    return acceptsAllSubs(combination);
  }
  const TimeAcceptRule* rule = findRule(item->getName());
  return rule && rule->count < rule->maxCount;
}

bool TimeTransportCombiObjekt::acceptsAllSubs(const TimeRenderObject* other) const {
  // all_of is true for an empty range, so without this test an object with no parts would count as
  // taken.
  if (!other || other == this || other->getSubs().empty()) {
    return false;
  }
  return std::all_of(other->getSubs().begin(), other->getSubs().end(),
                     [this](const TimeRenderObject* sub) {
                       const auto* item = dynamic_cast<const TimeTransportObject*>(sub);
                       return item && accepts(item);
                     });
}

bool TimeTransportCombiObjekt::canCombine(const TimeTransportCombiObjekt* a,
                                          const TimeTransportCombiObjekt* b) {
  return a && b && a != b && (a->acceptsAllSubs(b) || b->acceptsAllSubs(a));
}

void TimeTransportCombiObjekt::combineObjects(TimeTransportCombiObjekt* a,
                                              TimeTransportCombiObjekt* b) {
  if (!canCombine(a, b)) {
    return;
  }
  // canCombine does not tell which way works, so the question is asked again; when both do, a
  // absorbs b.
  if (a->acceptsAllSubs(b)) {
    a->combineAll(b);
  } else {
    b->combineAll(a);
  }
}

bool TimeTransportCombiObjekt::isFull() const {
  // An object without records counts as full.
  return std::all_of(rules_.begin(), rules_.end(),
                     [](const TimeAcceptRule& rule) { return rule.count >= rule.minCount; });
}

// ---- taking items in

void TimeTransportCombiObjekt::combine(TimeTransportObject* item) {
  if (!item || item == this) {
    return;
  }
  const Zelvo::Retained<TimeTransportObject> keep(item);
  const Zelvo::Retained<TimeRenderObject> self(this);
  if (auto* combination = dynamic_cast<TimeTransportCombiObjekt*>(item)) {
    combineAll(combination);
    return;
  }
  // An item no record knows is still attached as it is, without a count or an event.
  TimeRenderObject* part = item;
  bool handled = false;
  if (TimeAcceptRule* rule = findRule(item->getName())) {
    part = partFor(item, *rule, handled);
    if (rule->counts()) {
      ++rule->count;
    }
    // The event runs before the part is attached. "PARAM_0" is the part that will be held, null
    // when the record keeps nothing.
    TimeEventParams params(this);
    params.addObject(part, L"PARAM_0");
    params.addString(L"COMBINE", L"ACTION");
    addRideParam(params);
    callNamed(rule->event, params);
  }
  if (part) {
    // handled doubles as adopt: a fresh copy brings its own reference to hand over, while the item
    // still belongs to its holders.
    attach(part, handled);
  }
  recount(speed_);
  setMarked(isMarked());
}

TimeRenderObject* TimeTransportCombiObjekt::partFor(TimeTransportObject* item,
                                                    const TimeAcceptRule& rule, bool& handled) {
  const TimeAcceptName* name = rule.findName(item->getName());
  handled = !name || rule.ignoreThis || name->create;
  if (!name) {
    // Only the automatic part's name leads here: that part makes itself.
    return nullptr;
  }
  if (rule.ignoreThis) {
    return nullptr;
  }
  if (!name->create) {
    return item;
  }
  const TimeRenderObject* replacement =
      TimeRenderObjectManager::getInstance()->findVorlage(name->createName);
  // A missing template yields no part and leaves the spawn registrations untouched.
  if (!replacement) {
    return nullptr;
  }
  TimeFliessbandSpawn::getInstance()->unregisterByName(name->removeName);
  TimeFliessbandSpawn::getInstance()->registerByName(name->noteName);
  TimeRenderObject* part = replacement->clone();
  part->moveTo(item->getLocation(true), false, 0.0);
  return part;
}

void TimeTransportCombiObjekt::attach(TimeRenderObject* part, bool adopt) {
  const Placement where = part->getLocation(true);
  addSub(part, adopt);
  part->moveTo(part->toLocal(where), true, 0.0);
}

void TimeTransportCombiObjekt::combineAll(TimeTransportCombiObjekt* other) {
  if (!other || other == this) {
    return;
  }
  const Zelvo::Retained<TimeTransportCombiObjekt> keep(other);
  other->setCombined(true);
  // A snapshot, since combine can take subs out of the list being walked.
  for (TimeRenderObject* sub : Zelvo::RetainedSnapshot<TimeRenderObject>(other->getSubs())) {
    if (auto* item = dynamic_cast<TimeTransportObject*>(sub)) {
      combine(item);
    }
  }
  // Drops what was replaced, ignored or no transport item. The other's ON_CLEAR thus fires before
  // this object's ON_COMBINE.
  other->clear();
  fireCombiEvent(ON_COMBINE, other, L"COMBINE");
  if (isFull()) {
    fireCombiEvent(ON_FULL, this, L"FULL");
  }
}

void TimeTransportCombiObjekt::clear() {
  const Zelvo::Retained<TimeRenderObject> self(this);
  for (TimeRenderObject* sub : Zelvo::RetainedSnapshot<TimeRenderObject>(getSubs())) {
    removeSub(sub);
  }
  for (TimeAcceptRule& rule : rules_) {
    rule.count = 0;
  }
  fireCombiEvent(ON_CLEAR, this, L"CLEAR");
}

// ---- the recount

void TimeTransportCombiObjekt::recount(double speed) {
  for (TimeAcceptRule& rule : rules_) {
    rule.count = 0;
  }
  for (TimeRenderObject* sub : getSubs()) {
    const auto* item = dynamic_cast<const TimeTransportObject*>(sub);
    TimeAcceptRule* rule = item ? findRule(item->getName()) : nullptr;
    if (!rule) {
      continue;
    }
    if (rule->counts()) {
      ++rule->count;
    }
    if (rule->ebene) {
      sub->setEbene(*rule->ebene);
    }
  }
  // Counts records, not parts: three parts under one record give 1. Taken before autoCreate, so
  // automatic parts do not help reach the 2 needed for moving.
  const auto filled = static_cast<std::size_t>(std::count_if(
      rules_.begin(), rules_.end(), [](const TimeAcceptRule& rule) { return rule.count != 0; }));
  autoCreate(filled);
  if (filled >= 2) {
    moveToGoals(speed);
  }
}

void TimeTransportCombiObjekt::autoCreate(std::size_t filledRecords) {
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    TimeAcceptRule& rule = rules_[i];
    // With autoCreateOnCount 1, two filled records are needed; a record that already has a part
    // creates none.
    if (!rule.autoCreate || rule.count != 0 || filledRecords <= rule.autoCreateOnCount) {
      continue;
    }
    const TimeRenderObject* source =
        TimeRenderObjectManager::getInstance()->findVorlage(rule.autoCreateName);
    if (!source) {
      continue;
    }
    // Set by hand because the tally in recount is already done.
    rule.count = 1;
    TimeRenderObject* part = source->clone();
    if (rule.ebene) {
      part->setEbene(*rule.ebene);
    }
    addSub(part, true);
  }
}

void TimeTransportCombiObjekt::moveToGoals(double speed) {
  const Zelvo::Retained<TimeRenderObject> self(this);
  for (TimeRenderObject* sub : Zelvo::RetainedSnapshot<TimeRenderObject>(getSubs())) {
    const auto* item = dynamic_cast<const TimeTransportObject*>(sub);
    TimeAcceptRule* rule = item ? findRule(item->getName()) : nullptr;
    if (!rule) {
      continue;
    }
    // Comes on top of recount's tally: two records with one counted part each end at 2 and 2, the
    // figures accepts and isFull then compare.
    ++rule->count;
    sub->gotoLocation(rule->goal, speed);
    if (rule->combFirstDone) {
      continue;
    }
    // Set before the call, so a script that leads back here does not fire the event again; clear
    // does not reset it.
    rule->combFirstDone = true;
    TimeEventParams params(this);
    params.addObject(this, L"PARAM_0");
    params.addObject(sub, L"PARAM_1");
    params.addString(L"ON_COMB_FIRST_CHECK", L"ACTION");
    callNamed(rule->combEvent, params);
  }
}

// ---- events

void TimeTransportCombiObjekt::addRideParam(TimeEventParams& params) const {
  if (const TimeTransportPart* part = getTransport()) {
    params.addObject(part->getTransport(), L"PARAM_1");
  }
}

void TimeTransportCombiObjekt::fireCombiEvent(std::size_t index, TimeRenderObject* param0,
                                              const wchar_t* action) {
  TimeEventParams params(this);
  params.addObject(param0, L"PARAM_0");
  params.addString(action, L"ACTION");
  addRideParam(params);
  fireEvent(index, params);
}

void TimeTransportCombiObjekt::callNamed(const std::wstring& eventName, TimeEventParams& params) {
  // A record need not name an event.
  if (!eventName.empty()) {
    TimeLevelScript::call(eventName, params, this);
  }
}

}  // namespace TimeManagement
