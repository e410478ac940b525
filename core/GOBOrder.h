#pragma once
// A search order: the slots through which a file is looked for, the first
// slot that has it wins. A slot is an archive, or null for the disk (a loose
// file at the path, relative to the working directory, found whatever the
// case of its letters on disk).

#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace Zelvo {

class GOBFile;

class GOBOrder : public NamedObject {
 public:
  // "DEFAULT", with the disk as its one slot.
  GOBOrder();
  GOBOrder(const GOBOrder&) = delete;
  GOBOrder& operator=(const GOBOrder&) = delete;
  ~GOBOrder() override;

  // True when some slot has the file.
  bool fileExists(const std::wstring& path) const;

  // The archives are not owned: the archive manager keeps them alive.
  const std::vector<GOBFile*>& getSlots() const { return slots_; }
  void setSlots(std::vector<GOBFile*> slots) { slots_ = std::move(slots); }

 private:
  std::vector<GOBFile*> slots_;
};

}  // namespace Zelvo
