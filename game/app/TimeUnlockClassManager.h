#pragma once
// The unlock classes of the active profile, in the order they were added.
// When a profile becomes active its stored classes replace the content;
// when it stops being active, or the profiles are saved, the content is
// written back into it (Profil). Levels come and go without touching it.
//
// The registry holds one reference per class; the classes live until the
// registry is emptied or the program ends.

#include <string>
#include <vector>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeUnlockClass;

class TimeUnlockClassManager {
 public:
  // Made on the first call, destroyed at program exit.
  static TimeUnlockClassManager* getInstance();

  TimeUnlockClassManager(const TimeUnlockClassManager&) = delete;
  TimeUnlockClassManager& operator=(const TimeUnlockClassManager&) = delete;

  // The first class of exactly that name. Without one, `create` appends a
  // new empty class and returns it; otherwise the result is null. No
  // reference is added for the caller.
  TimeUnlockClass* findOrCreate(const std::wstring& name, const bool& create);
  // Appends one class per "UNLOCK_CLASS" child, also for a name already
  // present (lookups then find the earlier class).
  void readFrom(const Zelvo::XMLNode* node);
  // Appends one "UNLOCK_CLASS" child per class.
  void writeTo(Zelvo::XMLNode* node) const;
  // Releases every class.
  void clear();

  const std::vector<TimeUnlockClass*>& getClasses() const { return classes_; }

 private:
  TimeUnlockClassManager() = default;
  ~TimeUnlockClassManager();

  std::vector<TimeUnlockClass*> classes_;
};

}  // namespace TimeManagement
