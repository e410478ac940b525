#pragma once
// Our renderer and llvmpipe timed in turns on the same frames. Each first
// draws frame 0 untimed (llvmpipe compiles its shaders then); every
// iteration draws `frames` frames with each, each finished by reading a
// pixel back; the timed figure is ours. Counters:
//   ms/frame        ours
//   cpu_ms          the processor time all our threads spent per frame
//   llvmpipe_ms     llvmpipe's, for the same frames
//   llvmpipe_cpu_ms the same for llvmpipe's threads
//   ratio           llvmpipe's time divided by ours (above 1: we are ahead)
//   threads         the threads both were given
// Without a ready llvmpipe context only ours are drawn, the llvmpipe
// counters are missing and the label says why. Benchmarks using it time
// manually (UseManualTime).

#include <functional>

#include <benchmark/benchmark.h>

#include <benchmarks/support/LlvmpipeContext.h>

namespace benchmark_support {

// Draws the frame of that index (0 untimed, then counted from 1 across
// the run).
using FrameDrawer = std::function<void(int frame)>;

struct SideBySide {
  FrameDrawer ours;
  // Waits until our frames are finished.
  std::function<void()> finishOurs;
  FrameDrawer theirs;
};

void drawSideBySide(benchmark::State& state, LlvmpipeContext& llvmpipe, int frames,
                    const SideBySide& drawers);

// Every processor the process may use: OMP_NUM_THREADS, or all of them
// (run under taskset to choose).
int allCores();

}  // namespace benchmark_support
