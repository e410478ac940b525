// The main loop: a message pump that, between messages, runs an update step
// and a render step at independent rates.
//
// Elapsed time goes into three accumulators. A pass does work only when the
// loop accumulator reaches the loop interval; then at most one update step
// and one render step run, each when its own accumulator reaches its
// interval. After a step the accumulator keeps the smaller of (accumulator
// minus interval) and half the accumulator, so a backlog (a slow frame, a
// long message, a lost device) is never caught up step by step: each pass
// at most halves it.

#include <algorithm>
#include <cmath>

#include <core/MeasureManager.h>
#include <core/MeasureTime.h>
#include <core/ScopedMeasure.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>

namespace Zelvo {

namespace {

constexpr double kLongestSleepMs = 100.0;

double reduced(double accumulator, double interval) {
  return std::max(0.0, std::min(accumulator - interval, accumulator / 2.0));
}

// Whole milliseconds until the accumulator reaches the interval again.
double msUntilDue(double interval, double accumulator) {
  return std::trunc((interval - accumulator) * 1000.0);
}

// The update or the render half of a pass, with its own accumulator. The
// interval is the engine's, read afresh at every use: a slot may change the
// rate.
class LoopStep {
 public:
  LoopStep(sigslot::signal0<>& before, sigslot::signal0<>& after, Measures& section,
           const double& interval)
      : before_(before), after_(after), section_(section), interval_(interval) {}

  void add(double dt) { accumulator_ += dt; }

  // When due: the signal before, the timed work, the section's report, the
  // signal after. Gives the milliseconds until the step is due again, or
  // the longest sleep when it was not due.
  template <class Work>
  double run(Work&& work) {
    if (accumulator_ < interval_) {
      return kLongestSleepMs;
    }
    before_.emit();
    {
      const ScopedMeasure measure(section_);
      work();
      accumulator_ = reduced(accumulator_, interval_);
    }
    section_.tick(Measures::kSectionReport);
    const double untilDue = msUntilDue(interval_, accumulator_);
    after_.emit();
    return untilDue;
  }

 private:
  sigslot::signal0<>& before_;
  sigslot::signal0<>& after_;
  Measures& section_;
  const double& interval_;
  double accumulator_ = 0.0;
};

}  // namespace

void ZelvoEngine::quit(const int& exitCode) {
  exitCode_ = exitCode;
  runState_ = runState_ == 1 ? 0 : -1;
}

void ZelvoEngine::setUpdateRate(const double& hertz) {
  updateInterval_ = 1.0 / hertz;
}

void ZelvoEngine::setRenderRate(const double& hertz) {
  renderInterval_ = 1.0 / hertz;
}

int ZelvoEngine::run() {
  if (!init()) {
    return -1;
  }
  if (runState_ < 0) {
    return -1;
  }
  runState_ = 1;
  exitCode_ = 0;

  double loopAccumulator = 0.0;
  MeasureTime stopwatch;
  // While profiling is off both handles are the profiler's root, on which
  // begin and end only count.
  Measures* renderLoop = measures_->getMeasure(L"RenderLoop", true);
  Measures* updateLoop = measures_->getMeasure(L"UpdateLoop", true);
  renderLoop->setLoopMeasure(true);
  updateLoop->setLoopMeasure(true);
  LoopStep updateStep(preUpdate, postUpdate, *updateLoop, updateInterval_);
  LoopStep renderStep(preRender, postRender, *renderLoop, renderInterval_);

  while (runState_ > 0) {
    MSG msg{};
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        exitCode_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(msg.wParam));
        runState_ = 0;
      }
      if (got != -1) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    // While the device is lost the stopwatch is not read: the waiting time
    // arrives as one step when it is usable again.
    if (!services_.deviceUsable()) {
      continue;
    }

    const double dt = stopwatch.lap();
    loopAccumulator += dt;
    updateStep.add(dt);
    renderStep.add(dt);
    double sleepMs = kLongestSleepMs;

    if (loopAccumulator >= loopInterval_) {
      loopAccumulator = reduced(loopAccumulator, loopInterval_);
      sleepMs = std::min(sleepMs, updateStep.run([this] {
        clock_.update();
        services_.updateSound();
        services_.updateModeConfirmation();
        update.emit();
      }));
      sleepMs = std::min(sleepMs, renderStep.run([this] { render.emit(); }));
      measures_->tick(Measures::kSectionReport);
    }
    sleepMs = std::min(sleepMs, msUntilDue(loopInterval_, loopAccumulator));
    if (sleepMs > 0.0) {
      Sleep(static_cast<DWORD>(sleepMs));
    }
  }

  const std::uint32_t code = static_cast<std::uint32_t>(exitCode_);
  exited.emit(code);
  return exitCode_;
}

}  // namespace Zelvo
