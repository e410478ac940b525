/*
 * Holds the references to the registered archives and derives from them the order in which
 * archives and disk are searched. Adding an archive does not touch that order; it takes effect
 * with the next createDefaultOrder.
 */
#include "core/GOBManager.h"

#include <algorithm>
#include <cstdint>

#include <core/GOBFile.h>
#include <core/LogModule.h>
#include <core/LogScope.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

GOBManager& GOBManager::getInstance() {
  static GOBManager instance;
  return instance;
}

GOBManager::GOBManager() = default;

GOBManager::~GOBManager() {
  releaseArchives();
}

void GOBManager::addGOB(GOBFile* archive) {
  if (archive) {
    archives_.push_back(Retained<GOBFile>::adopt(archive));
  }
}

void GOBManager::createDefaultOrder(int priority) {
  LogScope<ModuleLogger> scope(moduleLog(LogModule::GOBManager),
                               L"Zelvo::GOBManager::createDefaultOrder createDefaultOrder " +
                                   platform::crt::formatInt(priority));
  std::vector<GOBFile*> slots;
  for (const Retained<GOBFile>& archive : archives_) {
    slots.push_back(archive.get());
  }
  // Sorts a list of plain pointers, so the archives themselves stay in the order they were added.
  std::stable_sort(slots.begin(), slots.end(), [](const GOBFile* a, const GOBFile* b) {
    return a->getPriority() < b->getPriority();
  });
  std::size_t disk = 0;
  // With priorities 0, 1 and 5, a `priority` of -1 gives [0, 1, disk, 5], and 1 gives [0, disk, 1,
  // 5].
  if (priority < 0) {
    while (disk < slots.size() && slots[disk]->getPriority() == disk) {
      ++disk;
    }
  } else {
    while (disk < slots.size() &&
           slots[disk]->getPriority() < static_cast<std::uint32_t>(priority)) {
      ++disk;
    }
  }
  slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(disk), nullptr);
  defaultOrder_.setSlots(std::move(slots));
}

GOBOrder* GOBManager::getOrder(const std::wstring& /*name*/) {
  return &defaultOrder_;
}

void GOBManager::releaseArchives() {
  // The order holds unowned pointers, so it is emptied of archives before their references go.
  defaultOrder_.setSlots({nullptr});
  releaseAll(archives_);
}

}  // namespace Zelvo
