/*
 * Carries calls between the level script and the game's managers. Requests from the script go
 * straight to the unlock classes, the level loader or the tutorial controller, and counter events
 * come back through a signal and are passed to the event manager. The host keeps no level state of
 * its own here.
 */
#include "game/app/TimeLevelHost.h"

#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeTutorialController.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

namespace {

TimeUnlockClass* findClass(const std::wstring& unlockClass) {
  // Passing false means that asking about or changing a class never creates it; only
  // findUnlockClass can do that.
  return TimeUnlockClassManager::getInstance()->findOrCreate(unlockClass, false);
}

}  // namespace

TimeLevelHost::TimeLevelHost() {
  setInstance(this);
  TimeCounterManager::getInstance()->callEvent.connect(this, &TimeLevelHost::onCounterEvent);
}

TimeLevelHost::~TimeLevelHost() {
  TimeCounterManager::getInstance()->callEvent.disconnect(this);
  // A host installed later stays in place when this one goes.
  if (getInstance() == this) {
    setInstance(nullptr);
  }
}

bool TimeLevelHost::findUnlockClass(const std::wstring& unlockClass, bool create) {
  return TimeUnlockClassManager::getInstance()->findOrCreate(unlockClass, create) != nullptr;
}

bool TimeLevelHost::isUnlocked(const std::wstring& unlockClass, const std::wstring& name) const {
  const TimeUnlockClass* found = findClass(unlockClass);
  return found && found->contains(name);
}

void TimeLevelHost::setUnlocked(const std::wstring& unlockClass, const std::wstring& name,
                                bool unlocked) {
  // A class that does not exist is passed over silently, so a script that needs it calls
  // findUnlockClass with create set first.
  if (TimeUnlockClass* found = findClass(unlockClass)) {
    found->setUnlocked(name, unlocked);
  }
}

void TimeLevelHost::clearUnlockClass(const std::wstring& unlockClass) {
  if (TimeUnlockClass* found = findClass(unlockClass)) {
    found->clear();
  }
}

void TimeLevelHost::loadLevel(std::uint32_t number) {
  // The loader's result is dropped, so the script is not told when the level's own files were
  // missing.
  TimeLevelLoader::getInstance()->loadNumber(number);
}

void TimeLevelHost::showTutorial(const std::wstring& strip, bool atPosition, float x, float y) {
  TimeTutorialController::getInstance()->showTutorial(strip, atPosition, D3DXVECTOR2(x, y));
}

void TimeLevelHost::onCounterEvent(const TimeCounterCall& call) {
  TimeEventParams params;
  // The reason serves as the parameter's name: SCORE changing to 50 gives CHANGED = SCORE and
  // COUNTER = 50.
  params.addString(call.counterName, call.reason);
  params.addNumber(call.value, L"COUNTER");
  TimeEventManager::callEvent(call.event, params, call.sender);
}

}  // namespace TimeManagement
