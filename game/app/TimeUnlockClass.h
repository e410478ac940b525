#pragma once
// A named list of unlocked names: progress that outlives a level (opened
// levels, won trophies). Level scripts unlock and lock names and ask for
// them; the classes of the active profile live in TimeUnlockClassManager and
// travel with the profile into "profile.prf".
//
// Stored as
//   <UNLOCK_CLASS NAME="Levels"> "|Level1|" "|Level2|" </UNLOCK_CLASS>
// with one free text per name, in the order the names were unlocked.

#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeUnlockClass : public Zelvo::NamedObject {
 public:
  // An empty class.
  explicit TimeUnlockClass(const std::wstring& name);
  // The name from "NAME", the names from the free texts.
  explicit TimeUnlockClass(const Zelvo::XMLNode* node);

  // Takes "NAME" when present and appends every free text to the names
  // already held.
  void load(const Zelvo::XMLNode* node) override;
  // Appends "NAME" and one free text per name.
  void save(Zelvo::XMLNode* node) override;

  // Exact, case-sensitive comparison.
  bool contains(const std::wstring& name) const;
  // Unlocking appends a name once; locking removes every occurrence.
  void setUnlocked(const std::wstring& name, const bool& unlocked);
  void clear() { names_.clear(); }

 private:
  std::vector<std::wstring> names_;
};

}  // namespace TimeManagement
