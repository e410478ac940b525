/*
 * Keeps the counters of the loaded level and answers the level script's questions about them by
 * name. Loading walks a counter file and its includes depth first and passes each counter to add,
 * which keeps names unique. The by-name calls all go through findCounter, so an unknown name gives
 * an empty result or false.
 */
#include "game/app/TimeCounterManager.h"

#include <core/FindByName.h>
#include <core/NodeFileIncludes.h>
#include <core/XMLNodeReading.h>
#include <game/app/TimeCounter.h>

namespace TimeManagement {

TimeCounterManager* TimeCounterManager::getInstance() {
  static TimeCounterManager instance;
  return &instance;
}

TimeCounterManager::TimeCounterManager() {
  LevelCounters::setInstance(this);
}

TimeCounterManager::~TimeCounterManager() {
  // Uninstalled before the counters are released, so LevelCounters no longer leads to a registry
  // being emptied.
  LevelCounters::setInstance(nullptr);
  clear();
}

void TimeCounterManager::load(const Zelvo::XMLNode& root) {
  // One include record serves the whole recursion; that is how a file that includes itself through
  // others is noticed.
  Zelvo::NodeFileIncludes includes(L"TimeCounterManager");
  loadNode(root, includes);
}

void TimeCounterManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  // Includes come first so that this file's own counters win: a SCORE here replaces the SCORE of
  // an included file.
  includes.readEach(root, L"COUNTER_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& counter : childrenNamed(root, L"COUNTER")) {
    add(new TimeCounter(counter));
  }
}

void TimeCounterManager::add(TimeCounter* counter) {
  // Dropping the old namesake first leaves findCounter at most one match.
  Zelvo::removeByName(counters_, counter->getName());
  counters_.push_back(counter);
}

void TimeCounterManager::initAll() {
  // By index: a change event may empty the registry, which ends the round.
  for (std::size_t i = 0; i < counters_.size(); ++i) {
    counters_[i]->setValue(counters_[i]->getStartValue());
  }
}

void TimeCounterManager::clear() {
  Zelvo::releaseAll(counters_);
}

TimeCounter* TimeCounterManager::findCounter(const std::wstring& name) const {
  return Zelvo::findByName(counters_, name);
}

std::optional<float> TimeCounterManager::getValue(const std::wstring& counter) const {
  const TimeCounter* found = findCounter(counter);
  // An empty result means no such counter, which a plain 0 could not tell from a counter standing
  // at 0.
  return found ? std::optional<float>(found->getValue()) : std::nullopt;
}

bool TimeCounterManager::setValue(const std::wstring& counter, float value) {
  TimeCounter* found = findCounter(counter);
  if (found) {
    found->setValue(value);
  }
  // Only the pointer is tested here, because the change may have run an event that emptied the
  // registry.
  return found != nullptr;
}

bool TimeCounterManager::addValue(const std::wstring& counter, float amount) {
  TimeCounter* found = findCounter(counter);
  if (found) {
    found->addValue(amount);
  }
  return found != nullptr;
}

std::optional<LevelCounters::TriggerRange> TimeCounterManager::findTrigger(
    const std::wstring& counter, const std::wstring& trigger) const {
  TimeCounter* found = findCounter(counter);
  const TimeCounterTrigger* range = found ? found->findTrigger(trigger) : nullptr;
  if (!range) {
    return std::nullopt;
  }
  return TriggerRange{range->minimum, range->maximum};
}

bool TimeCounterManager::isInTrigger(const std::wstring& counter,
                                     const std::wstring& trigger) const {
  const TimeCounter* found = findCounter(counter);
  return found && found->isInTrigger(trigger);
}

}  // namespace TimeManagement
