#include "game/app/TimeLevelLoader.h"

#include <utility>

#include <core/XMLNode.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeRenderParamList.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

namespace {

// One file of a level directory and the registry that reads it.
struct LevelFile {
  const wchar_t* name;
  void (*read)(const Zelvo::XMLNode& root);  // null: its registry is not there yet
};

void readRenderParams(const Zelvo::XMLNode& root) {
  TimeRenderParamList::getInstance()->load(root);
}

void readEvents(const Zelvo::XMLNode& root) {
  TimeEventManager::getInstance()->load(root);
}

void readCounters(const Zelvo::XMLNode& root) {
  TimeCounterManager::getInstance()->load(root);
}

// In reading order. Terms, events, HUD elements and wishes are read by the
// level scripting; particle templates, objects and spawn recipes by the
// level objects. Each file is still looked for, since any of them makes
// the level directory count.
constexpr LevelFile kLevelFiles[] = {
    {L"term.trm", nullptr},
    {L"partikel.par", nullptr},
    {L"events.ev", &readEvents},
    {L"objects.obj", nullptr},
    {L"render.rnd", &readRenderParams},
    {L"spawn.spn", nullptr},
    {L"counter.cnt", &readCounters},
    {L"timegui.tgi", nullptr},
    {L"wish.wsh", nullptr},
};

}  // namespace

TimeLevelLoader* TimeLevelLoader::getInstance() {
  static TimeLevelLoader instance;
  return &instance;
}

TimeLevelLoader::TimeLevelLoader(std::wstring baseDirectory)
    : baseDirectory_(std::move(baseDirectory)) {}

void TimeLevelLoader::clearLevel() {
  TimeEventManager::getInstance()->clear();
  // Objects and templates come here once the level objects fill their
  // registries.
  TimeRenderParamList::getInstance()->clear();
  // Spawn recipes: the level objects.
  TimeCounterManager::getInstance()->clear();
  // HUD elements, wishes and terms: the level scripting; particle
  // templates: the level objects.
}

bool TimeLevelLoader::load(const std::wstring& levelName) {
  clearLevel();
  const std::wstring directory = baseDirectory_ + levelName + L"\\";
  Zelvo::XMLNode node;
  bool fromLevel = false;
  for (const LevelFile& file : kLevelFiles) {
    if (node.load(directory + file.name, 0)) {
      fromLevel = true;
    } else {
      node.load(baseDirectory_ + L"base_" + file.name, 0);
    }
    // A file found in neither place hands its reader an empty node.
    if (file.read) {
      file.read(node);
    }
    node.clear();
  }
  startLevel();
  return fromLevel;
}

void TimeLevelLoader::startLevel() {
  // Binding the HUD elements to their windows comes with the level scripting.
  TimeCounterManager::getInstance()->initAll();
  TimeEventManager::getInstance()->runInitEvents();
  // The objects' init and the spawn recipes' tutorial events (the level
  // objects) follow here.
}

bool TimeLevelLoader::loadNumber(const std::uint32_t& number) {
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
  if (load(name_)) {
    levelNameLoaded.emit(name_);
  }
}

bool TimeLevelLoader::loadNext() {
  if (!numbered_) {
    return false;
  }
  return loadNumber(number_ + 1);
}

}  // namespace TimeManagement
