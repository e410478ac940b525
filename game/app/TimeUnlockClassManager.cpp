/*
 * Keeps the set of unlock classes as one program-wide list that is filled from a profile node,
 * looked up by name and written back to a node. Reading only appends, so replacing the content
 * takes a call to clear first. The destructor goes through the same clear.
 */
#include "game/app/TimeUnlockClassManager.h"

#include <core/FindByName.h>
#include <core/XMLNodeReading.h>
#include <game/app/TimeUnlockClass.h>

namespace TimeManagement {

namespace {

constexpr wchar_t kClassElement[] = L"UNLOCK_CLASS";

}  // namespace

TimeUnlockClassManager* TimeUnlockClassManager::getInstance() {
  static TimeUnlockClassManager instance;
  return &instance;
}

TimeUnlockClassManager::~TimeUnlockClassManager() {
  clear();
}

TimeUnlockClass* TimeUnlockClassManager::findOrCreate(const std::wstring& name,
                                                      const bool& create) {
  if (TimeUnlockClass* found = Zelvo::findByName(classes_, name)) {
    return found;
  }
  if (!create) {
    return nullptr;
  }
  // From here the list holds the new object; callers borrow the pointer, which clear makes stale.
  classes_.push_back(new TimeUnlockClass(name));
  return classes_.back();
}

void TimeUnlockClassManager::readFrom(const Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  for (const Zelvo::XMLNode& child : childrenNamed(*node, kClassElement)) {
    classes_.push_back(new TimeUnlockClass(&child));
  }
}

void TimeUnlockClassManager::writeTo(Zelvo::XMLNode* node) const {
  if (!node) {
    return;
  }
  // Written in list order, so when two classes share a name, the earlier one still wins the lookup
  // after reading back.
  for (TimeUnlockClass* unlockClass : classes_) {
    auto* element = new Zelvo::XMLNode(kClassElement);
    unlockClass->save(element);
    node->addChild(element);
  }
}

void TimeUnlockClassManager::clear() {
  // Emptied before the releases, so that whoever hears a class go finds the
  // registry consistent.
  Zelvo::releaseAll(classes_);
}

}  // namespace TimeManagement
