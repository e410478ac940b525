/*
 * Owns the level's events and runs them by name, at level start and on every step. Loading fills
 * the event list and the list of init names; calls look an event up, check it and then execute it.
 * Because a running event may load another level, the loops compare the clear counter with the
 * value they began with, and events are retained while they execute or update.
 */
#include "game/script/TimeEventManager.h"

#include <core/FindByName.h>
#include <core/NamedObject.h>
#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEvent.h>

namespace TimeManagement {

TimeEventManager* TimeEventManager::getInstance() {
  static TimeEventManager instance;
  return &instance;
}

TimeEventManager::~TimeEventManager() {
  clear();
}

void TimeEventManager::load(const Zelvo::XMLNode& root) {
  Zelvo::NodeFileIncludes includes(L"TimeEventManager");
  loadNode(root, includes);
}

void TimeEventManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  // Included files come first, so an event defined here replaces one of the same name from an
  // include.
  includes.readEach(root, L"EVENT_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& element : childrenNamed(root, L"EVENT")) {
    TimeEvent* event = createEvent(element);
    // The last definition wins and takes its place at the end of the list, which is also the
    // update order.
    Zelvo::removeByName(events_, event->getName());
    events_.push_back(event);
  }
  if (const Zelvo::XMLNode* init = root.getChild(L"ON_INIT_EVENTS")) {
    for (unsigned int i = 0; i < init->countProperties(); ++i) {
      // Names add up across files, and a repeated one runs again.
      initEvents_.push_back(init->getProperty(i)->getValue());
    }
  }
}

bool TimeEventManager::callEvent(const std::wstring& name, const TimeEventParams& params,
                                 Zelvo::NamedObject* sender) {
  TimeEvent* event = getInstance()->findEvent(name);
  if (!event) {
    return false;
  }
  const Zelvo::Retained<Zelvo::NamedObject> heldSender(sender);
  const Zelvo::Retained<TimeEvent> held(event);
  // False can mean an unknown name, a failed check or an action that answered false.
  return TimeEvent::runCheck(*event, params) && TimeEvent::runExecute(*event, params);
}

bool TimeEventManager::checkEvent(const std::wstring& name, const TimeEventParams& params,
                                  Zelvo::NamedObject* sender) {
  TimeEvent* event = getInstance()->findEvent(name);
  if (!event) {
    return false;
  }
  const Zelvo::Retained<Zelvo::NamedObject> heldSender(sender);
  return TimeEvent::runCheck(*event, params);
}

void TimeEventManager::runInitEvents() {
  TimeEventParams params;
  params.addString(L"INIT", L"ACTION");
  const unsigned int level = clearCount_;
  // By index: an init event may load another level, which ends this round
  // (the new level runs its own init events).
  for (std::size_t i = 0; i < initEvents_.size() && clearCount_ == level; ++i) {
    // Looked up only now, so an init name may be listed before its event is loaded; unknown names
    // are skipped.
    if (TimeEvent* event = findEvent(initEvents_[i])) {
      const Zelvo::Retained<TimeEvent> held(event);
      if (TimeEvent::runCheck(*event, params)) {
        TimeEvent::runExecute(*event, params);
      }
    }
  }
}

void TimeEventManager::update(const double& stepSeconds) {
  const unsigned int level = clearCount_;
  // If an update raises the counter from 3 to 4, the loop ends; the size test alone would carry on
  // with the new level's events.
  for (std::size_t i = 0; i < events_.size() && clearCount_ == level; ++i) {
    // Without this hold, an event that clears the level could be destroyed during its own update.
    const Zelvo::Retained<TimeEvent> held(events_[i]);
    held->update(stepSeconds);
  }
}

void TimeEventManager::clear() {
  // Tells loops still running further up the call stack that their lists are gone.
  ++clearCount_;
  initEvents_.clear();
  releaseAll(events_);
}

TimeEvent* TimeEventManager::findEvent(const std::wstring& name) const {
  return Zelvo::findByName(events_, name);
}

}  // namespace TimeManagement
