#include "game/script/TimeEventManager.h"

#include <core/FindByName.h>
#include <core/NamedObject.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventParams.h>
#include <game/script/TimeIncludeChain.h>

namespace TimeManagement {

TimeEventManager* TimeEventManager::getInstance() {
  static TimeEventManager instance;
  return &instance;
}

TimeEventManager::~TimeEventManager() {
  clear();
}

void TimeEventManager::load(const Zelvo::XMLNode& root) {
  TimeIncludeChain chain(L"TimeEventManager");
  loadNode(root, chain);
}

void TimeEventManager::loadNode(const Zelvo::XMLNode& root, TimeIncludeChain& chain) {
  for (const Zelvo::XMLNode& include : childrenNamed(root, L"EVENT_FILE")) {
    std::wstring file;
    if (readAttribute(include, L"FILE", file)) {
      loadIncluded(file, chain);
    }
  }
  for (const Zelvo::XMLNode& event : childrenNamed(root, L"EVENT")) {
    add(createEvent(event));
  }
  if (const Zelvo::XMLNode* init = root.getChild(L"ON_INIT_EVENTS")) {
    for (unsigned int i = 0; i < init->countProperties(); ++i) {
      initEvents_.push_back(init->getProperty(i)->getValue());
    }
  }
}

void TimeEventManager::loadIncluded(const std::wstring& path, TimeIncludeChain& chain) {
  Zelvo::XMLNode included;
  if (!chain.enter(path, included)) {
    return;
  }
  loadNode(included, chain);
  chain.leave();
}

void TimeEventManager::add(TimeEvent* event) {
  Zelvo::Retained<TimeEvent> added = Zelvo::Retained<TimeEvent>::adopt(event);
  std::vector<Zelvo::Retained<TimeEvent>> replaced;
  std::erase_if(events_, [&](Zelvo::Retained<TimeEvent>& old) {
    if (old->getName() != event->getName()) {
      return false;
    }
    replaced.push_back(std::move(old));
    return true;
  });
  events_.push_back(std::move(added));
}

bool TimeEventManager::callEvent(const std::wstring& name, const TimeEventParams& params,
                                 Zelvo::NamedObject* sender) {
  TimeEvent* event = getInstance()->findEvent(name);
  if (!event) {
    return false;
  }
  const Zelvo::Retained<Zelvo::NamedObject> heldSender(sender);
  const Zelvo::Retained<TimeEvent> held(event);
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
  for (std::size_t i = 0; i < events_.size() && clearCount_ == level; ++i) {
    const Zelvo::Retained<TimeEvent> held = events_[i];
    held->update(stepSeconds);
  }
}

void TimeEventManager::clear() {
  ++clearCount_;
  initEvents_.clear();
  releaseAll(events_);
}

TimeEvent* TimeEventManager::findEvent(const std::wstring& name) const {
  return Zelvo::findByName(events_, name);
}

}  // namespace TimeManagement
