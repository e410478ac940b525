#pragma once
// The game clock. The engine advances it once at the start of every update
// step; everything that moves with game time then reads the step:
//
//   clock.update();                            // the engine
//   position += speed * clock.getDeltaTime();  // everyone else
//
// Each advance measures the real time since the previous one. The game-time
// step is that real step times the user time factor, or exactly 0 while any
// of the 32 pause slots is set; the real step goes on being measured. Parts
// of the game pause the clock independently, each through a slot of its own
// (setPause), and it runs again when the last slot is cleared.
//
// Console commands: "TIME_Pause 0/1 slot" sets or clears a slot,
// "TIME_UserTimeFaktor f" sets the factor.

#include <cstdint>
#include <list>
#include <memory>

#include <core/ConsoleCommandReceiver.h>
#include <core/CountDown.h>
#include <core/TickSource.h>
#include <core/sigslot.h>

namespace Zelvo {

class PerfTimer : public ConsoleCommandReceiver {
 public:
  // Without the high-resolution counter (not requested or not there) the
  // clock counts whole milliseconds.
  explicit PerfTimer(bool highResolution);
  ~PerfTimer() override;

  // Advances the clock: measures both steps, emits gameStep then realStep,
  // then runs the count-downs on the game-time step. The first advance
  // measures the time since construction; the game advances twice in a row
  // after a long wait so that the wait is not taken as one step.
  void update();

  // From now on every advance counts `seconds` of real time, however long
  // it took; 0 measures again. A scripted run uses it so that the game goes
  // the same way on every machine.
  void setFixedStep(double seconds) { fixedStep_ = seconds; }

  // The last game-time and real-time steps in seconds.
  const double& getDeltaTime() const { return gameDelta_; }
  const double& getRealDeltaTime() const { return realDelta_; }

  // Sets or clears a pause slot (0 to 31). When that changes the set of
  // slots, emits pauseSlotChanged, followed by pausedChanged when the clock as
  // a whole stopped or started with it. Slots of 32 or more do not exist:
  // they change nothing and emit nothing.
  void setPause(const unsigned char& slot, const bool& on);
  // Whether `slot` is set; always false for slots of 32 or more.
  bool isPaused(const unsigned char& slot) const;

  // Takes ownership of a count-down made with new; it runs on game time
  // from the next advance on.
  void addCountDown(CountDown* countDown);

  sigslot::signal1<const double&> realStep;
  sigslot::signal1<const double&> gameStep;
  // True when the clock as a whole becomes paused, false when it runs again.
  sigslot::signal1<const bool&> pausedChanged;
  // The slot that changed and whether the clock now runs (no slot set).
  sigslot::signal2<const unsigned char&, const bool&> pauseSlotChanged;

 private:
  // The "TIME_" commands.
  static const ConsoleCommandRow<PerfTimer> kCommands[];

  void runCountDowns();

  TickSource ticks_;
  double gameDelta_ = 0.0;
  double realDelta_ = 0.0;
  double userTimeFactor_ = 1.0;
  double fixedStep_ = 0.0;
  std::uint32_t pauseMask_ = 0;
  std::int64_t lastCounter_;
  std::list<std::unique_ptr<CountDown>> countDowns_;
};

}  // namespace Zelvo
