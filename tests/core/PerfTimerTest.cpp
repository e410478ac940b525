/*
 * Checks how PerfTimer turns clock time into a real step and a game step, and how pauses, the user
 * factor, a fixed step and countdowns affect them. The fixture installs a manual clock and then
 * builds the timer; step() moves the clock and calls update(), after which the tests read both
 * delta times or the recorded signals. Game time is real time multiplied by the user factor, and
 * it stands still while any pause slot is set. Typed commands reach the timer through the shared
 * console signals, not through a direct call.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleSignals.h>
#include <core/CountDown.h>
#include <core/PerfTimer.h>
#include <core/TypedConsoleCommand.h>
#include <platform/win32/Clock.h>

namespace {

using namespace std::chrono_literals;
using TimerEvents = std::vector<std::wstring>;

// Installs a clock for the lifetime of the object, so that members built
// after it already read the manual time.
class InstalledClock {
 public:
  explicit InstalledClock(platform::win32::Clock* clock) { platform::win32::setClock(clock); }
  ~InstalledClock() { platform::win32::setClock(nullptr); }
  InstalledClock(const InstalledClock&) = delete;
  InstalledClock& operator=(const InstalledClock&) = delete;
};

struct TimerRecorder : sigslot::has_slots<> {
  void listenTo(Zelvo::PerfTimer& timer) {
    timer.pauseSlotChanged.connect(this, &TimerRecorder::onSlot);
    timer.pausedChanged.connect(this, &TimerRecorder::onPaused);
    timer.gameStep.connect(this, &TimerRecorder::onGameStep);
    timer.realStep.connect(this, &TimerRecorder::onRealStep);
  }
  void onSlot(const unsigned char& slot, const bool& running) {
    // The flag describes the whole clock after the change, not the slot: clearing slot 3 while
    // slot 5 is still set reports "slot 3 stopped".
    events.push_back(L"slot " + std::to_wstring(slot) + (running ? L" running" : L" stopped"));
  }
  void onPaused(const bool& paused) { events.push_back(paused ? L"paused" : L"resumed"); }
  void onGameStep(const double& step) { steps.push_back(L"game " + std::to_wstring(step)); }
  void onRealStep(const double& step) { steps.push_back(L"real " + std::to_wstring(step)); }

  TimerEvents events;
  TimerEvents steps;
};

class PerfTimer : public ::testing::Test {
 protected:
  PerfTimer() { recorder_.listenTo(timer_); }

  void step(std::chrono::nanoseconds duration) {
    clock_.advance(duration);
    timer_.update();
  }

  // The answer is preset to the "not found" text, so an empty answer means that a command took the
  // line and succeeded. A command typed without enough arguments answers with its usage text.
  static std::wstring execute(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    line.setAnswer(L"Befehl nicht gefunden!");
    Zelvo::getConsoleSignals().execute(line);
    return line.getAnswer();
  }

  bool anySlotSet() const {
    // The counter is wider than the slot's type: an unsigned char could never reach 256 and the
    // loop would not end.
    for (unsigned slot = 0; slot < 256; ++slot) {
      if (timer_.isPaused(static_cast<unsigned char>(slot))) {
        return true;
      }
    }
    return false;
  }

  // The order of these members matters. The clock has to exist before it is installed, and be
  // installed before timer_ reads its starting time; destruction runs backwards, so the timer goes
  // while the clock is still in place.
  platform::win32::ManualClock clock_{1000s};
  InstalledClock installed_{&clock_};
  Zelvo::PerfTimer timer_{true};
  TimerRecorder recorder_;
};

TEST_F(PerfTimer, PauseSlotsSignalTheSlotAndTheWholeClock) {
  struct Case {
    unsigned char slot;
    bool on;
    TimerEvents events;
  };
  // The cases build on each other. "paused" comes only with the first slot set and "resumed" only
  // with the last one cleared, and setting a slot to the state it already has emits nothing.
  const Case cases[] = {
      {3, true, {L"slot 3 stopped", L"paused"}},
      {5, true, {L"slot 5 stopped"}},
      {5, true, {}},
      {3, false, {L"slot 3 stopped"}},
      {3, false, {}},
      {5, false, {L"slot 5 running", L"resumed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << (c.on ? " on" : " off"));
    recorder_.events.clear();
    timer_.setPause(c.slot, c.on);
    EXPECT_EQ(recorder_.events, c.events);
    EXPECT_EQ(timer_.isPaused(c.slot), c.on);
  }
}

TEST_F(PerfTimer, SlotsOf32AndMoreDoNotExist) {
  for (const unsigned char slot : {32, 33, 200, 255}) {
    timer_.setPause(slot, true);
    EXPECT_FALSE(timer_.isPaused(slot)) << int{slot};
  }
  // The typed number is cut to 8 bits: 288 is slot 32, -1 is slot 255.
  EXPECT_EQ(execute(L"TIME_Pause 1 288"), L"");
  EXPECT_EQ(execute(L"TIME_Pause 1 -1"), L"");
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_FALSE(anySlotSet());

  // The game step equals the real one and is above zero, so the rejected slots did not stop the
  // clock either.
  step(40ms);
  EXPECT_EQ(timer_.getDeltaTime(), timer_.getRealDeltaTime());
  EXPECT_GT(timer_.getDeltaTime(), 0.0);
}

TEST_F(PerfTimer, PausedClockStillMeasuresRealTime) {
  timer_.setPause(0, true);
  step(250ms);
  EXPECT_EQ(timer_.getDeltaTime(), 0.0);
  EXPECT_DOUBLE_EQ(timer_.getRealDeltaTime(), 0.25);

  // The 250 ms spent paused are not made up for: the next game step is just the 0.1 s that follow.
  timer_.setPause(0, false);
  step(100ms);
  EXPECT_DOUBLE_EQ(timer_.getDeltaTime(), 0.1);
}

TEST_F(PerfTimer, UserTimeFactorScalesEveryFollowingGameStep) {
  struct Case {
    std::wstring factor;
    double gameStep;  // for 0.2 s of real time
  };
  // The factor multiplies the real 0.2 s, so 0.5 gives 0.1. Two steps for each case show that it
  // stays set, and the odd capitals that command names match in any case.
  const Case cases[] = {{L"0.5", 0.1}, {L"0", 0.0}, {L"2", 0.4}, {L"1", 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.factor));
    EXPECT_EQ(execute(L"time_userTIMEfaktor " + c.factor), L"");
    for (int i = 0; i < 2; ++i) {
      step(200ms);
      EXPECT_DOUBLE_EQ(timer_.getRealDeltaTime(), 0.2);
      EXPECT_DOUBLE_EQ(timer_.getDeltaTime(), c.gameStep);
    }
  }
  // A factor of 0 stopped game time above without using a pause slot.
  EXPECT_FALSE(anySlotSet());
}

TEST_F(PerfTimer, AFixedStepCountsTheSameHoweverLongTheAdvanceTook) {
  struct Case {
    double fixedStep;
    std::chrono::nanoseconds took;
    double realStep;
  };
  // A fixed step of 0.05 replaces the measured time, whether 200 ms or 1 ms went by. Zero turns it
  // off, and the measured 0.2 s count again.
  const Case cases[] = {{0.05, 200ms, 0.05}, {0.05, 1ms, 0.05}, {0.0, 200ms, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixedStep << " " << c.took.count());
    timer_.setFixedStep(c.fixedStep);
    step(c.took);
    EXPECT_DOUBLE_EQ(timer_.getRealDeltaTime(), c.realStep);
    EXPECT_DOUBLE_EQ(timer_.getDeltaTime(), c.realStep);
  }
}

TEST_F(PerfTimer, PauseCommandSetsAndClearsSlots) {
  struct Case {
    std::wstring line;
    std::wstring answer;
    bool slot2;
  };
  // The cases run in order on one timer: the incomplete line answers with its usage and leaves
  // slot 2 cleared by the line before. 258 is cut to 8 bits, and 258 - 256 is slot 2 again.
  const Case cases[] = {
      {L"TIME_Pause 1 2", L"", true},
      {L"TIME_Pause 0 2", L"", false},
      {L"TIME_Pause 1", L"TIME_Pause 0/1 Pauseslot; pausiert oder aktiviert den Pauseslot", false},
      {L"TIME_Pause 1 258", L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(execute(c.line), c.answer);
    EXPECT_EQ(timer_.isPaused(2), c.slot2);
  }
  EXPECT_EQ(execute(L"TIME_UserTimeFaktor"),
            L"TIME_UserTimeFaktor faktor; multipliziert die echtzeit mit dem faktor um die "
            L"spielzeit zu berechnen");
}

TEST_F(PerfTimer, AdvanceEmitsGameStepThenRealStep) {
  execute(L"TIME_UserTimeFaktor 0.5");
  step(100ms);
  EXPECT_EQ(recorder_.steps, (TimerEvents{L"game 0.050000", L"real 0.100000"}));
}

TEST_F(PerfTimer, FirstAdvanceMeasuresFromConstructionAndASecondOneDiscardsTheWait) {
  step(5s);
  EXPECT_DOUBLE_EQ(timer_.getRealDeltaTime(), 5.0);
  // No clock time passes before this second update(), so both deltas drop to 0 and the 5 s wait is
  // not counted in a later step.
  timer_.update();
  EXPECT_EQ(timer_.getRealDeltaTime(), 0.0);
  EXPECT_EQ(timer_.getDeltaTime(), 0.0);
}

TEST_F(PerfTimer, TickCountClockStepsAcrossTheWrap) {
  // Puts the 32-bit millisecond count at 2^32 - 10, ten before it wraps. After 20 ms it reads 10,
  // and the step still has to come out as 20 ms instead of a huge or negative one.
  clock_.set(std::chrono::milliseconds{0xFFFFFFFFll - 9});
  Zelvo::PerfTimer ticks(false);
  clock_.advance(20ms);
  ticks.update();
  EXPECT_DOUBLE_EQ(ticks.getRealDeltaTime(), 0.02);
  EXPECT_DOUBLE_EQ(ticks.getDeltaTime(), 0.02);
}

TEST_F(PerfTimer, CountDownsRunOnGameTimeAndGoWhenExpired) {
  struct Listener : sigslot::has_slots<> {
    void onExpired(Zelvo::CountDown& countDown) {
      // Read during the signal, since the timer drops the countdown once it has expired.
      remainingAtExpiry.push_back(countDown.getRemaining());
    }
    std::vector<double> remainingAtExpiry;
  };
  Listener listener;
  // The second argument is the speed: 0.3 s of game time take 0.3 * 2 = 0.6 off the 1.0 and leave
  // 0.4. The paused second takes nothing, and the next 0.3 s lead to 0.4 - 0.6 = -0.2, which the
  // listener sees without clamping to zero.
  auto* running = new Zelvo::CountDown(1.0, 2.0);
  auto* stopped = new Zelvo::CountDown(0.1, 1.0);
  stopped->setStopped(true);
  running->expired.connect(&listener, &Listener::onExpired);
  stopped->expired.connect(&listener, &Listener::onExpired);
  timer_.addCountDown(running);
  timer_.addCountDown(stopped);

  step(300ms);
  EXPECT_DOUBLE_EQ(running->getRemaining(), 0.4);
  timer_.setPause(7, true);
  step(1s);
  EXPECT_DOUBLE_EQ(running->getRemaining(), 0.4);
  timer_.setPause(7, false);
  step(300ms);
  // running must not be used from here on, because it has expired.
  ASSERT_EQ(listener.remainingAtExpiry.size(), 1u);
  EXPECT_NEAR(listener.remainingAtExpiry[0], -0.2, 1e-9);

  // The expired one is gone; the stopped one stays as it was.
  step(10s);
  EXPECT_EQ(listener.remainingAtExpiry.size(), 1u);
  // Compared exactly, because nothing was ever subtracted from a stopped countdown.
  EXPECT_EQ(stopped->getRemaining(), 0.1);
}

}  // namespace
