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

#include <core/ZelvoEngine.h>

#include <core/MeasureManager.h>
#include <core/MeasureTime.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>

#include <algorithm>
#include <cmath>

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
  if (!init())
    return -1;
  if (runState_ < 0)
    return -1;
  runState_ = 1;
  exitCode_ = 0;

  double loopAccumulator = 0.0;
  double updateAccumulator = 0.0;
  double renderAccumulator = 0.0;
  MeasureTime stopwatch;
  // While profiling is off both handles are the profiler's root, on which
  // begin and end only count.
  Measures* renderLoop = measures_->getMeasure(L"RenderLoop", true);
  Measures* updateLoop = measures_->getMeasure(L"UpdateLoop", true);
  renderLoop->setLoopMeasure(true);
  updateLoop->setLoopMeasure(true);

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
    if (!services_.deviceUsable())
      continue;

    const double dt = stopwatch.lap();
    loopAccumulator += dt;
    updateAccumulator += dt;
    renderAccumulator += dt;
    double sleepMs = kLongestSleepMs;

    if (loopAccumulator >= loopInterval_) {
      loopAccumulator = reduced(loopAccumulator, loopInterval_);
      if (updateAccumulator >= updateInterval_) {
        preUpdate.emit();
        updateLoop->begin();
        clock_.update();
        services_.updateSound();
        services_.updateModeConfirmation();
        update.emit();
        updateAccumulator = reduced(updateAccumulator, updateInterval_);
        updateLoop->end();
        updateLoop->tick(Measures::kSectionReport);
        sleepMs = std::min(sleepMs, msUntilDue(updateInterval_, updateAccumulator));
        postUpdate.emit();
      }
      if (renderAccumulator >= renderInterval_) {
        preRender.emit();
        renderLoop->begin();
        render.emit();
        renderAccumulator = reduced(renderAccumulator, renderInterval_);
        renderLoop->end();
        renderLoop->tick(Measures::kSectionReport);
        sleepMs = std::min(sleepMs, msUntilDue(renderInterval_, renderAccumulator));
        postRender.emit();
      }
      measures_->tick(Measures::kSectionReport);
    }
    sleepMs = std::min(sleepMs, msUntilDue(loopInterval_, loopAccumulator));
    if (sleepMs > 0.0)
      Sleep(static_cast<DWORD>(sleepMs));
  }

  const std::uint32_t code = static_cast<std::uint32_t>(exitCode_);
  exited.emit(code);
  return exitCode_;
}

}  // namespace Zelvo
