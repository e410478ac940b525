#pragma once
// The one owner of every opened archive and of the default search order.
// At start the program opens "brevdata.gob" and registers it:
//
//   auto& manager = Zelvo::GOBManager::getInstance();
//   manager.addGOB(new Zelvo::GOBFile(L"BASEGOB", L"brevdata.gob", 0));
//   manager.createDefaultOrder(0);  // [disk, BASEGOB]: loose files win

#include <string>
#include <vector>

#include <core/GOBOrder.h>
#include <core/Retained.h>

namespace Zelvo {

class GOBFile;

class GOBManager {
 public:
  // Built on first use, destroyed at program exit.
  static GOBManager& getInstance();

  // The default order starts as [disk].
  GOBManager();
  GOBManager(const GOBManager&) = delete;
  GOBManager& operator=(const GOBManager&) = delete;
  ~GOBManager();

  // Appends the archive, also one that failed to open, and takes over the
  // creator's reference. A null pointer is ignored.
  void addGOB(GOBFile* archive);
  // Rebuilds the default order: the archives by ascending priority (equal
  // priorities in the order they were added) with the disk slot placed
  // before the first archive whose priority is at least `priority`. A
  // negative `priority` places the disk before the first archive whose
  // priority differs from its position in that list.
  void createDefaultOrder(int priority);
  // No named orders are registered, so every name yields the default order.
  GOBOrder* getOrder(const std::wstring& name);

  // Releases every archive and puts the default order back to [disk].
  void releaseArchives();

 private:
  std::vector<Retained<GOBFile>> archives_;
  GOBOrder defaultOrder_;
};

}  // namespace Zelvo
