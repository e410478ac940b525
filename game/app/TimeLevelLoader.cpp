/*
 * Replaces the loaded level by another, driven by one table that pairs each file name with the
 * registry reading it. The public loads record which level is current, then share load, which
 * clears, reads and starts the level, and they emit their signal only if it returns true. Since
 * starting a level runs script events, the current number or name is set before load is called.
 */
#include "game/app/TimeLevelLoader.h"

#include <utility>

#include <core/XMLNode.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeRenderParamList.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimePartikelManager.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/SubtermManager.h>
#include <game/script/TimeEventManager.h>
#include <game/script/TimeGUIManager.h>
#include <game/script/TimeWishManager.h>

namespace TimeManagement {

namespace {

// One file of a level directory and the registry that reads it.
struct LevelFile {
  // The bare file name, to which load adds either the level's directory or the base directory and
  // "base_".
  const wchar_t* name;
  void (*read)(const Zelvo::XMLNode& root);
};

void readTerms(const Zelvo::XMLNode& root) {
  SubtermManager::getInstance()->load(root);
}

void readPartikels(const Zelvo::XMLNode& root) {
  TimePartikelManager::getInstance()->load(root);
}

void readObjects(const Zelvo::XMLNode& root) {
  TimeRenderObjectManager::getInstance()->load(root);
}

void readSpawnRecipes(const Zelvo::XMLNode& root) {
  TimeFliessbandSpawn::getInstance()->load(root);
}

void readHud(const Zelvo::XMLNode& root) {
  TimeGUIManager::getInstance()->load(root);
}

void readRenderParams(const Zelvo::XMLNode& root) {
  TimeRenderParamList::getInstance()->load(root);
}

void readEvents(const Zelvo::XMLNode& root) {
  TimeEventManager::getInstance()->load(root);
}

void readCounters(const Zelvo::XMLNode& root) {
  TimeCounterManager::getInstance()->load(root);
}

void readWishes(const Zelvo::XMLNode& root) {
  TimeWishManager::getInstance()->load(root);
}

// In reading order. Each file is looked for, since any of them makes the
// level directory count.
constexpr LevelFile kLevelFiles[] = {
    {L"term.trm", &readTerms},          {L"partikel.par", &readPartikels},
    {L"events.ev", &readEvents},        {L"objects.obj", &readObjects},
    {L"render.rnd", &readRenderParams}, {L"spawn.spn", &readSpawnRecipes},
    {L"counter.cnt", &readCounters},    {L"timegui.tgi", &readHud},
    {L"wish.wsh", &readWishes},
};

}  // namespace

TimeLevelLoader* TimeLevelLoader::getInstance() {
  static TimeLevelLoader instance;
  return &instance;
}

TimeLevelLoader::TimeLevelLoader(std::wstring baseDirectory)
    : baseDirectory_(std::move(baseDirectory)) {}

// Covers the same nine registries that kLevelFiles fills. A registry added there must be cleared
// here too, or entries of the previous level stay beside the new ones.
void TimeLevelLoader::clearLevel() {
  TimeEventManager::getInstance()->clear();
  TimeRenderObjectManager::getInstance()->clear();
  TimeRenderParamList::getInstance()->clear();
  TimeFliessbandSpawn::getInstance()->clear();
  TimeCounterManager::getInstance()->clear();
  TimeGUIManager::getInstance()->clear();
  TimeWishManager::getInstance()->clear();
  SubtermManager::getInstance()->clear();
  TimePartikelManager::getInstance()->clear();
}

bool TimeLevelLoader::load(const std::wstring& levelName) {
  clearLevel();
  const std::wstring directory = baseDirectory_ + levelName + L"\\";
  Zelvo::XMLNode node;
  bool fromLevel = false;
  for (const LevelFile& file : kLevelFiles) {
    // For "Level3" the counters are sought in Data\Level\Level3\counter.cnt, then in
    // Data\Level\base_counter.cnt. Only the first place sets fromLevel, so a level made up of base
    // files alone counts as failed.
    if (node.load(directory + file.name, 0)) {
      fromLevel = true;
    } else {
      node.load(baseDirectory_ + L"base_" + file.name, 0);
    }
    // A file found in neither place hands its reader an empty node.
    file.read(node);
    // The node is shared by all rounds; emptied here, it cannot hand one file's content to the
    // next reader.
    node.clear();
  }
  // Runs even when nothing came from the level's directory, so the base level is started as well.
  startLevel();
  return fromLevel;
}

// The order matters because initAll on the counters can already run events: the GUI is bound
// before that, and the init events then find every counter at its start value. The tutorial events
// come last, after the objects are initialised.
void TimeLevelLoader::startLevel() {
  TimeGUIManager::getInstance()->bindAll();
  TimeCounterManager::getInstance()->initAll();
  TimeEventManager::getInstance()->runInitEvents();
  TimeRenderObjectManager::getInstance()->initAll();
  for (const std::wstring& event : TimeFliessbandSpawn::getInstance()->getTutorialEvents()) {
    TimeEventManager::callEvent(event, TimeEventParams());
  }
}

bool TimeLevelLoader::loadNumber(const std::uint32_t& number) {
  // Mode and number are set before the load and not restored on failure, so a later reload tries
  // the same level again.
  numbered_ = true;
  number_ = number;
  if (!load(L"Level" + std::to_wstring(number_))) {
    return false;
  }
  levelNumberLoaded.emit(number_);
  return true;
}

bool TimeLevelLoader::loadByName(const std::wstring& name) {
  numbered_ = false;
  name_ = name;
  if (!load(name_)) {
    return false;
  }
  levelNameLoaded.emit(name_);
  return true;
}

void TimeLevelLoader::reload() {
  if (numbered_) {
    loadNumber(number_);
    return;
  }
  // The name is already stored, so loading and announcing is all that loadByName would add.
  if (load(name_)) {
    levelNameLoaded.emit(name_);
  }
}

bool TimeLevelLoader::loadNext() {
  if (!numbered_) {
    return false;
  }
  // From level 3 this tries "Level4"; if that fails, number_ stays at 4 and the next call tries
  // "Level5".
  return loadNumber(number_ + 1);
}

}  // namespace TimeManagement
