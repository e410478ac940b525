#pragma once
// What the level scripting asks of the game around the level, besides its
// counters (LevelCounters): the unlock classes of the active profile,
// loading a numbered level and showing tutorial strips. The game implements
// it and installs it at start-up; with nothing installed unlock classes read
// as missing and the requests do nothing.

#include <cstdint>
#include <string>

namespace TimeManagement {

class LevelHost {
 public:
  virtual ~LevelHost() = default;

  // The installed host (not owned); null installs nothing.
  static void setInstance(LevelHost* host);
  static LevelHost* getInstance();

  // Whether the unlock class exists afterwards; with `create` a missing one
  // is made, empty.
  virtual bool findUnlockClass(const std::wstring& unlockClass, bool create) = 0;
  // These answer false, or do nothing, for a class that does not exist.
  virtual bool isUnlocked(const std::wstring& unlockClass, const std::wstring& name) const = 0;
  // Unlocking adds the name once, locking removes it.
  virtual void setUnlocked(const std::wstring& unlockClass, const std::wstring& name,
                           bool unlocked) = 0;
  // Forgets every name of the class.
  virtual void clearUnlockClass(const std::wstring& unlockClass) = 0;

  // Loads "Level" followed by the number; this clears every level registry,
  // the events included.
  virtual void loadLevel(std::uint32_t number) = 0;
  // Shows (or queues) the tutorial strip when the player wants it, at the
  // level position when `atPosition` is set.
  virtual void showTutorial(const std::wstring& strip, bool atPosition, float x, float y) = 0;
};

}  // namespace TimeManagement
