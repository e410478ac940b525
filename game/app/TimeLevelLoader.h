#pragma once
// Loads one level: empties every level registry, then fills them again from
// the nine files of the level's directory, in a fixed order, and brings the
// freshly read level to life. A level directory is the base directory
// ("Data\Level\") followed by the level's name; numbered levels are named
// "Level" followed by the number ("Level3"). A file missing from the level's
// directory is read from the base directory with the prefix "base_"
// ("Data\Level\base_counter.cnt"), so a level needs only the files it changes.
//
// A load succeeds when at least one file came from the level's own
// directory; only then does it announce the level (levelNumberLoaded or
// levelNameLoaded), after every post-load step. A level that fails to load
// leaves the shared base level in the registries.

#include <cstdint>
#include <string>

#include <core/sigslot.h>

namespace TimeManagement {

class TimeLevelLoader {
 public:
  // The program's loader; made on the first call, destroyed at program exit.
  static TimeLevelLoader* getInstance();

  // `baseDirectory` ends with a backslash.
  explicit TimeLevelLoader(std::wstring baseDirectory = L"Data\\Level\\");
  TimeLevelLoader(const TimeLevelLoader&) = delete;
  TimeLevelLoader& operator=(const TimeLevelLoader&) = delete;

  // Loads the directory of `levelName` without announcing it and without
  // changing the current level's number, name or mode.
  bool load(const std::wstring& levelName);
  // "Level" + number; numbered mode and the number are kept even when the
  // load fails.
  bool loadNumber(const std::uint32_t& number);
  bool loadByName(const std::wstring& name);
  // The current level again, announced on success.
  void reload();
  // The numbered level after the current one; false at once in named mode.
  bool loadNext();

  // Empties every level registry.
  static void clearLevel();

  bool isNumbered() const { return numbered_; }
  std::uint32_t getNumber() const { return number_; }
  const std::wstring& getName() const { return name_; }

  sigslot::signal1<const std::uint32_t&> levelNumberLoaded;
  sigslot::signal1<const std::wstring&> levelNameLoaded;

 private:
  // Brings the level just read to life.
  static void startLevel();

  std::wstring baseDirectory_;
  bool numbered_ = true;
  std::uint32_t number_ = 0;
  std::wstring name_;
};

}  // namespace TimeManagement
