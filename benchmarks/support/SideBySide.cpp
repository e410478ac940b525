#include "benchmarks/support/SideBySide.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <omp.h>
#include <string>

namespace benchmark_support {

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of every thread of the process, in seconds: threads
// that spin while they wait count, threads that sleep do not.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Wall and processor seconds spent by the frames timed so far.
struct Spent {
  double wall = 0.0;
  double cpu = 0.0;

  // Times `frames` frames drawn from `first` on and their finish; the
  // wall seconds of this turn.
  double time(int first, int frames, const FrameDrawer& draw, const std::function<void()>& finish) {
    const auto start = Clock::now();
    const double cpuStart = processSeconds();
    for (int f = 0; f < frames; ++f) {
      draw(first + f);
    }
    finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    wall += seconds;
    cpu += processSeconds() - cpuStart;
    return seconds;
  }
};

}  // namespace

void drawSideBySide(benchmark::State& state, LlvmpipeContext& llvmpipe, int frames,
                    const SideBySide& drawers) {
  Spent ours;
  Spent theirs;
  int drawn = 0;
  const auto finishTheirs = [&llvmpipe] { llvmpipe.finish(); };
  // One frame each, not timed: both renderers set up what their first
  // frame needs (llvmpipe compiles its shaders for the states drawn).
  drawers.ours(0);
  drawers.finishOurs();
  if (llvmpipe.ready()) {
    drawers.theirs(0);
    llvmpipe.finish();
  }
  for (auto _ : state) {
    state.SetIterationTime(ours.time(drawn + 1, frames, drawers.ours, drawers.finishOurs));
    if (llvmpipe.ready()) {
      theirs.time(drawn + 1, frames, drawers.theirs, finishTheirs);
    }
    drawn += frames;
  }
  if (drawn == 0) {
    return;
  }
  state.counters["ms/frame"] = 1e3 * ours.wall / drawn;
  state.counters["cpu_ms"] = 1e3 * ours.cpu / drawn;
  state.counters["threads"] = llvmpipe.threads();
  if (!llvmpipe.ready()) {
    state.SetLabel("no llvmpipe: " + llvmpipe.fault());
    return;
  }
  state.counters["llvmpipe_ms"] = 1e3 * theirs.wall / drawn;
  state.counters["llvmpipe_cpu_ms"] = 1e3 * theirs.cpu / drawn;
  state.counters["ratio"] = theirs.wall / ours.wall;
  state.SetLabel(llvmpipe.renderer());
}

int allCores() {
  const char* wanted = std::getenv("OMP_NUM_THREADS");
  return wanted ? std::max(1, std::atoi(wanted)) : omp_get_num_procs();
}

}  // namespace benchmark_support
