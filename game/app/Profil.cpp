#include "game/app/Profil.h"

#include <algorithm>

#include <core/XMLNodeReading.h>
#include <game/app/StorableName.h>
#include <game/app/TimeUnlockClassManager.h>

namespace TimeManagement {

namespace {

constexpr wchar_t kUnlocks[] = L"UNLOCKS";

bool isStory(const std::wstring& id) {
  return id.starts_with(L"STORY");
}

bool listed(const std::vector<std::wstring>& ids, const std::wstring& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void appendTexts(const Zelvo::XMLNode& node, std::vector<std::wstring>& ids) {
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    ids.push_back(node.getProperty(i)->getValue());
  }
}

Zelvo::XMLNode* elementOf(const wchar_t* name, const std::vector<std::wstring>& ids) {
  auto* element = new Zelvo::XMLNode(name);
  for (const std::wstring& id : ids) {
    element->addProperty(new Zelvo::XMLProperty(id));
  }
  return element;
}

}  // namespace

Profil::Profil(const std::wstring& name) : Zelvo::NamedObject(name) {}

Profil::Profil(const Zelvo::XMLNode* node) : Zelvo::NamedObject(node) {
  Profil::load(node);
}

void Profil::load(const Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  Zelvo::NamedObject::load(node);
  if (const Zelvo::XMLNode* tutorial = node->getChild(L"TUTORIAL")) {
    readAttribute(*tutorial, L"SHOW", showTutorials_);
    appendTexts(*tutorial, seenTutorials_);
  }
  if (const Zelvo::XMLNode* story = node->getChild(L"STORY")) {
    appendTexts(*story, seenStory_);
  }
  if (const Zelvo::XMLNode* unlocks = node->getChild(kUnlocks)) {
    unlocks_ = *unlocks;
  }
}

void Profil::save(Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  node->addAttribute(new Zelvo::XMLAttribute(L"NAME", storableName(getName())));
  Zelvo::XMLNode* tutorial = elementOf(L"TUTORIAL", seenTutorials_);
  tutorial->addAttribute(new Zelvo::XMLAttribute(L"SHOW", showTutorials_));
  node->addChild(tutorial);
  node->addChild(elementOf(L"STORY", seenStory_));
  if (unlocksLive_) {
    refreshUnlocks();
  }
  node->addChild(new Zelvo::XMLNode(unlocks_));
}

bool Profil::shouldShow(const std::wstring& id) const {
  if (isStory(id)) {
    return !listed(seenStory_, id);
  }
  return showTutorials_ && !listed(seenTutorials_, id);
}

bool Profil::wantsTutorial(const std::wstring& id) const {
  return isStory(id) || showTutorials_;
}

void Profil::markSeen(const std::wstring& id) {
  (isStory(id) ? seenStory_ : seenTutorials_).push_back(id);
}

void Profil::applyUnlocks() {
  TimeUnlockClassManager* registry = TimeUnlockClassManager::getInstance();
  registry->clear();
  registry->readFrom(&unlocks_);
  unlocksLive_ = true;
}

void Profil::storeUnlocks() {
  refreshUnlocks();
  unlocksLive_ = false;
}

void Profil::refreshUnlocks() {
  unlocks_.clear();
  unlocks_.name = kUnlocks;
  TimeUnlockClassManager::getInstance()->writeTo(&unlocks_);
}

}  // namespace TimeManagement
