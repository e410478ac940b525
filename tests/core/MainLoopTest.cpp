#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <platform/win32/Messages.h>
#include <tests/core/EngineHarness.h>

namespace {

using namespace std::chrono_literals;
using engine_test::Harness;
using engine_test::SignalLog;
using engine_test::withEngine;
using Events = std::vector<std::string>;

// Runs the loop for `duration` of manual time, each pass costing `passCost`,
// and ends it before the pass that would go beyond.
void runFor(Harness& h, std::chrono::nanoseconds duration, std::chrono::nanoseconds passCost) {
  const auto end = h.clock->now() + duration;
  h.services->passCost = passCost;
  bool stopped = false;
  h.services->eachPass = [&](int /*pass*/) {
    if (h.clock->now() > end && !stopped) {
      stopped = true;
      h.engine->quit(0);
    }
  };
  h.services->usable = [&](int /*pass*/) { return !stopped; };
  EXPECT_EQ(h.engine->run(), 0);
}

TEST(MainLoop, RunsEachStepAtItsRate) {
  struct Case {
    const char* name;
    double updateRate;  // 0: the engine's default
    double renderRate;
    int updates;
    int renders;
  };
  const Case cases[] = {
      {"defaults", 0, 0, 600, 40},
      {"as the game sets them", 60, 30, 60, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withEngine([&](Harness& h) {
      if (c.updateRate > 0) {
        h.engine->setUpdateRate(c.updateRate);
        h.engine->setRenderRate(c.renderRate);
      }
      SignalLog log(*h.engine);
      runFor(h, 1s, 100us);
      EXPECT_NEAR(log.count("update"), c.updates, 1);
      EXPECT_NEAR(log.count("render"), c.renders, 1);
    });
  }
}

TEST(MainLoop, WorksOffABacklogOneStepPerPassHalvingIt) {
  withEngine([](Harness& h) {
    h.engine->setUpdateRate(60);
    SignalLog log(*h.engine);
    // Updates seen before each pass; the first pass takes 5 s, the others
    // nothing.
    std::vector<int> updatesBeforePass;
    h.services->eachPass = [&](int pass) {
      updatesBeforePass.push_back(log.count("update"));
      if (pass == 1) {
        h.clock->advance(5s);
      }
      if (pass == 15) {
        h.engine->quit(0);
      }
    };
    h.engine->run();
    // 5 s, 2.5 s, 1.25 s ... each pass one step, until the backlog is below
    // 1/60 s: nine steps, not three hundred.
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(updatesBeforePass, expected);
    EXPECT_EQ(log.count("update"), 9);
    EXPECT_EQ(h.clock->sleepCount(), 0);
  });
}

// Every message takes 10 ms to handle.
struct SlowMessages : sigslot::has_slots<> {
  SlowMessages(Zelvo::ZelvoEngine& engine, platform::win32::ManualClock& clock) : clock(clock) {
    engine.windowMessage.connect(this, &SlowMessages::onMessage);
  }
  void onMessage(HWND& /*hwnd*/, UINT& /*message*/, WPARAM& /*wParam*/, LPARAM& /*lParam*/) {
    clock.advance(10ms);
  }
  platform::win32::ManualClock& clock;
};

TEST(MainLoop, RunsNoStepInAPassThatHandledAMessage) {
  withEngine([](Harness& h) {
    Zelvo::Window& window = h.engine->getWindow();
    ASSERT_TRUE(window.createWindow());
    SignalLog log(*h.engine);
    SlowMessages slow(*h.engine, *h.clock);
    for (int i = 0; i < 5; ++i) {
      PostMessageW(window.getHWND(), WM_USER, 0, 0);
    }
    h.services->eachPass = [&](int pass) {
      if (pass == 2) {
        h.engine->quit(0);
      }
    };
    h.services->usable = [](int pass) { return pass < 2; };
    h.engine->run();
    // Fifty milliseconds went by while the messages were handled, yet the
    // steps wait until the queue is empty, and then the backlog is one step.
    EXPECT_EQ(log.events, (Events{"post-init ok", "message", "message", "message", "message",
                                  "message", "update", "render", "exited 0"}));
  });
}

// Quits with the given code on the first update step.
struct QuitOnUpdate : sigslot::has_slots<> {
  QuitOnUpdate(Zelvo::ZelvoEngine& engine, int code) : engine(engine), code(code) {
    engine.update.connect(this, &QuitOnUpdate::onUpdate);
  }
  void onUpdate() { engine.quit(code); }
  Zelvo::ZelvoEngine& engine;
  int code;
};

TEST(MainLoop, QuitFromAnUpdateStillRendersThatPass) {
  withEngine([](Harness& h) {
    SignalLog log(*h.engine);
    QuitOnUpdate quitter(*h.engine, 7);
    h.services->passCost = 30ms;  // both steps are due in the first pass
    EXPECT_EQ(h.engine->run(), 7);
    EXPECT_EQ(log.events, (Events{"post-init ok", "update", "render", "exited 7"}));
    EXPECT_EQ(h.services->passes, 1);
    // The services' work of the update step, before its signal.
    const Events& calls = h.services->calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Events(calls.end() - 2, calls.end()), (Events{"update sound", "update mode"}));
  });
}

TEST(MainLoop, EndsOnAQuitMessageWithItsCode) {
  withEngine([](Harness& h) {
    SignalLog log(*h.engine);
    PostQuitMessage(3);
    EXPECT_EQ(h.engine->run(), 3);
    EXPECT_EQ(log.events, (Events{"post-init ok", "exited 3"}));
    EXPECT_FALSE(h.engine->isRunning());
  });
}

TEST(MainLoop, QuitBeforeTheLoopMakesRunReturnMinusOne) {
  withEngine([](Harness& h) {
    SignalLog log(*h.engine);
    h.engine->quit(0);
    EXPECT_EQ(h.engine->run(), -1);
    EXPECT_EQ(h.engine->run(), -1);
    // The start ran; the loop did not, and nothing announced its end.
    EXPECT_EQ(log.events, (Events{"post-init ok"}));
    EXPECT_EQ(h.services->passes, 0);
  });
}

TEST(MainLoop, FailedStartEndsRunAtOnce) {
  withEngine([](Harness& h) {
    h.services->soundStarts = false;
    SignalLog log(*h.engine);
    EXPECT_EQ(h.engine->run(), -1);
    EXPECT_EQ(log.events, (Events{"post-init failed"}));
  });
}

TEST(MainLoop, LostDeviceRunsNoStepAndDoesNotSleep) {
  withEngine([](Harness& h) {
    h.engine->setUpdateRate(60);
    SignalLog log(*h.engine);
    constexpr int kLostPasses = 50;
    h.services->passCost = 10ms;
    h.services->usable = [](int pass) { return pass > kLostPasses; };
    int updatesWhileLost = -1;
    int sleepsWhileLost = -1;
    int updatesAfterFirstUsablePass = -1;
    h.services->eachPass = [&](int pass) {
      if (pass == kLostPasses + 1) {
        updatesWhileLost = log.count("update");
        sleepsWhileLost = h.clock->sleepCount();
      }
      if (pass == kLostPasses + 2) {
        updatesAfterFirstUsablePass = log.count("update");
        h.engine->quit(0);
      }
    };
    h.engine->run();
    EXPECT_EQ(updatesWhileLost, 0);
    EXPECT_EQ(sleepsWhileLost, 0);
    // Half a second of waiting arrives as one step, not thirty.
    EXPECT_EQ(updatesAfterFirstUsablePass, 1);
  });
}

}  // namespace
