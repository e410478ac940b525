/*
 * Turns a player's profile into an XML tree and back, and decides from its two lists of seen ids
 * what is still to be shown. The prefix of an id picks the list, so the story and the other
 * tutorials are kept and reset apart. The unlocks stay an unparsed XML node here, and unlocksLive_
 * tells whether that node or the registry holds the current state. Switching profiles therefore
 * needs storeUnlocks on the old one before applyUnlocks on the new one.
 */
#include "game/app/Profil.h"

#include <algorithm>

#include <core/XMLNodeReading.h>
#include <game/app/AttributesHeld.h>
#include <game/app/StorableName.h>
#include <game/app/TimeUnlockClassManager.h>

namespace TimeManagement {

namespace {

constexpr wchar_t kProfilName[] = L"NAME";
constexpr wchar_t kTutorial[] = L"TUTORIAL";
constexpr wchar_t kShow[] = L"SHOW";
constexpr wchar_t kStory[] = L"STORY";
constexpr wchar_t kUnlocks[] = L"UNLOCKS";
constexpr wchar_t kUnlockClass[] = L"UNLOCK_CLASS";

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

bool holdsNoElements(const Zelvo::XMLNode& node) {
  return node.countChildren(L"") == 0;
}

bool holdsOnlyUnlockClasses(const Zelvo::XMLNode& unlocks) {
  const auto classes = childrenNamed(unlocks, L"");
  return std::all_of(classes.begin(), classes.end(), [](const Zelvo::XMLNode& unlockClass) {
    return unlockClass.name == kUnlockClass && holdsNoElements(unlockClass);
  });
}

}  // namespace

Profil::Profil(const std::wstring& name) : Zelvo::NamedObject(name) {}

Profil::Profil(const Zelvo::XMLNode* node) : Zelvo::NamedObject(node) {
  // While the base is constructed this override is out of reach, so the profile's own parts are
  // read here.
  Profil::load(node);
}

void Profil::load(const Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  Zelvo::NamedObject::load(node);
  if (const Zelvo::XMLNode* tutorial = node->getChild(kTutorial)) {
    readAttribute(*tutorial, kShow, showTutorials_);
    appendTexts(*tutorial, seenTutorials_);
  }
  if (const Zelvo::XMLNode* story = node->getChild(kStory)) {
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
  node->addAttribute(new Zelvo::XMLAttribute(kProfilName, storableName(getName())));
  Zelvo::XMLNode* tutorial = elementOf(kTutorial, seenTutorials_);
  tutorial->addAttribute(new Zelvo::XMLAttribute(kShow, showTutorials_));
  node->addChild(tutorial);
  node->addChild(elementOf(kStory, seenStory_));
  // While the unlocks are live, unlocks_ still holds their state from applyUnlocks, so it is
  // rebuilt before being copied into the tree.
  if (unlocksLive_) {
    refreshUnlocks();
  }
  node->addChild(new Zelvo::XMLNode(unlocks_));
}

bool Profil::readsWhole(const Zelvo::XMLNode& node) {
  if (!node.getAttribute(kProfilName) || !holdsOnly(node, {kProfilName})) {
    return false;
  }
  const auto parts = childrenNamed(node, L"");
  return std::all_of(parts.begin(), parts.end(), [](const Zelvo::XMLNode& part) {
    return (part.name == kTutorial && holdsOnly(part, {kShow}) && holdsNoElements(part)) ||
           (part.name == kStory && holdsOnly(part, {}) && holdsNoElements(part)) ||
           (part.name == kUnlocks && holdsOnlyUnlockClasses(part));
  });
}

// With tutorials off and nothing seen, "STORY_1" gives true and "T_Start" gives false.
bool Profil::shouldShow(const std::wstring& id) const {
  if (isStory(id)) {
    return !listed(seenStory_, id);
  }
  return showTutorials_ && !listed(seenTutorials_, id);
}

// Unlike shouldShow, this leaves the seen lists out of account.
bool Profil::wantsTutorial(const std::wstring& id) const {
  return isStory(id) || showTutorials_;
}

void Profil::markSeen(const std::wstring& id) {
  (isStory(id) ? seenStory_ : seenTutorials_).push_back(id);
}

void Profil::applyUnlocks() {
  TimeUnlockClassManager* registry = TimeUnlockClassManager::getInstance();
  // Without the clearing, the unlocks of the profile active before would mix with this one's.
  registry->clear();
  registry->readFrom(&unlocks_);
  unlocksLive_ = true;
}

// Takes whatever the registry holds without checking unlocksLive_, so it may be called only on the
// profile whose unlocks are in there.
void Profil::storeUnlocks() {
  refreshUnlocks();
  unlocksLive_ = false;
}

void Profil::refreshUnlocks() {
  unlocks_.clear();
  // The name is set again after clear, since load finds the saved node by it.
  unlocks_.name = kUnlocks;
  TimeUnlockClassManager::getInstance()->writeTo(&unlocks_);
}

}  // namespace TimeManagement
