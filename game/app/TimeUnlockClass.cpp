/*
 * Treats the list itself as the unlocked state: a name is unlocked exactly while names_ holds it,
 * so contains, save and setUnlocked need no separate flag.
 */
#include "game/app/TimeUnlockClass.h"

#include <algorithm>

#include <core/XMLNode.h>

namespace TimeManagement {

TimeUnlockClass::TimeUnlockClass(const std::wstring& name) : Zelvo::NamedObject(name) {}

TimeUnlockClass::TimeUnlockClass(const Zelvo::XMLNode* node) : Zelvo::NamedObject(node) {
  TimeUnlockClass::load(node);
}

void TimeUnlockClass::load(const Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  Zelvo::NamedObject::load(node);
  for (unsigned int i = 0; i < node->countProperties(); ++i) {
    // Taken as they come, without the contains check of setUnlocked, so a name stored twice is
    // held twice until it is locked.
    names_.push_back(node->getProperty(i)->getValue());
  }
}

void TimeUnlockClass::save(Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  Zelvo::NamedObject::save(node);
  for (const std::wstring& name : names_) {
    node->addProperty(new Zelvo::XMLProperty(name));
  }
}

bool TimeUnlockClass::contains(const std::wstring& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void TimeUnlockClass::setUnlocked(const std::wstring& name, const bool& unlocked) {
  if (!unlocked) {
    // Erases all matches; a name that is not held changes nothing.
    std::erase(names_, name);
    return;
  }
  if (!contains(name)) {
    names_.push_back(name);
  }
}

}  // namespace TimeManagement
