// A frame of water and sky at 1024 x 768 (WaterSkyScene.h) on a headless
// device.
//
// "OneCore" draws on one thread (omp_set_num_threads, which the device's
// worker pool follows), "AllCores" on every processor the process may use
// (OMP_NUM_THREADS, or all of them). Counters: ms/frame, cpu_ms (the
// processor time of all threads per frame), threads. Run with
// --benchmark_repetitions=5 and read the medians: the machine is shared.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <omp.h>

#include <benchmark/benchmark.h>

#include <benchmarks/WaterSkyScene.h>
#include <platform/HeadlessDevice.h>

namespace {

constexpr int kFrames = 10;

using Clock = std::chrono::steady_clock;

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

water_sky::WaterSkyScene& waterSky() {
  static water_sky::WaterSkyScene scene(platform::createHeadlessDevice(64, 64));
  return scene;
}

void drawFrames(benchmark::State& state, int threads) {
  water_sky::WaterSkyScene& frame = waterSky();
  omp_set_num_threads(threads);
  double time = 0.0;
  double cpu = 0.0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = processSeconds();
    for (int f = 0; f < kFrames; ++f) {
      frame.draw();
    }
    frame.finish();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    time += t;
    cpu += processSeconds() - cpuStart;
    state.SetIterationTime(t);
    frames += kFrames;
  }
  state.counters["ms/frame"] = 1e3 * time / frames;
  state.counters["cpu_ms"] = 1e3 * cpu / frames;
  state.counters["threads"] = threads;
}

void WaterSkyOneCore(benchmark::State& state) {
  drawFrames(state, 1);
}

void WaterSkyAllCores(benchmark::State& state) {
  const char* wanted = std::getenv("OMP_NUM_THREADS");
  drawFrames(state, wanted ? std::max(1, std::atoi(wanted)) : omp_get_num_procs());
}

}  // namespace

BENCHMARK(WaterSkyOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WaterSkyAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
