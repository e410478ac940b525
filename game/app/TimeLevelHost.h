#pragma once
// The game's side of the level script: what the script asks of the game
// (LevelHost: the unlock classes of the active profile, loading numbered
// levels, tutorial strips), the events the level's counters ask for, and
// the way the level objects reach the script (TimeLevelScriptBinding). The
// game holds one for its lifetime; it installs itself and leaves with it.

#include <cstdint>
#include <string>

#include <core/sigslot.h>
#include <game/script/LevelHost.h>
#include <game/script/TimeLevelScriptBinding.h>

namespace TimeManagement {

struct TimeCounterCall;

class TimeLevelHost : public LevelHost, public sigslot::has_slots<> {
 public:
  TimeLevelHost();
  ~TimeLevelHost() override;
  TimeLevelHost(const TimeLevelHost&) = delete;
  TimeLevelHost& operator=(const TimeLevelHost&) = delete;

  bool findUnlockClass(const std::wstring& unlockClass, bool create) override;
  bool isUnlocked(const std::wstring& unlockClass, const std::wstring& name) const override;
  void setUnlocked(const std::wstring& unlockClass, const std::wstring& name,
                   bool unlocked) override;
  void clearUnlockClass(const std::wstring& unlockClass) override;
  void loadLevel(std::uint32_t number) override;
  void showTutorial(const std::wstring& strip, bool atPosition, float x, float y) override;

  // Runs the event a counter asks for, with the counter's name under the
  // call's reason ("CHANGED", "TRIGGERED") and its value as "COUNTER".
  void onCounterEvent(const TimeCounterCall& call);

 private:
  TimeLevelScriptBinding script_;
};

}  // namespace TimeManagement
