// A level of the game, measured as it plays, in this process with the game
// started as the program starts it (headless, the run folder's data). The
// level is the folder named by ZELVO_BENCH_LEVEL ("Level6"; "Level1"
// without it); the busiest level is the one to read the goals against.
//
//   LevelLoad         reading the level from the archive and starting it
//   LevelUpdate       one level step (1/60 s: objects, events, wishes) on
//                     one core, after a minute of play, over the next minute
//   LevelFrame        one frame of the in-game screen (Brevlund::render) on
//                     one core, after a minute of play
//   LevelPeakMemory   counter peak_kib: the process's peak resident memory
//                     after loading the level, playing a minute and drawing
//   LevelTenMinutes   ten minutes of game time played as fast as the machine
//                     goes: the game's own update at 60 steps a second and a
//                     frame every second step; a level that ends is started
//                     again. Counters: resident memory after each game
//                     minute (rss_01_kib to rss_10_kib) and the largest of
//                     them (rss_max_kib), and how much the last minute holds
//                     more than the first (growth_kib); flat memory keeps that
//                     near 0. The ten figures are also printed, one line a
//                     minute. Runs about a minute: `make level-soak` runs it
//                     alone.
//
// Nobody plays: the level runs as its timers, spawns and customers make it.
// The machine may be shared: run with --benchmark_repetitions=5 and read the
// medians.

#include <algorithm>
#include <cstdio>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/GameSetup.h>
#include <core/ZelvoEngine.h>
#include <game/app/TimeLevelLoader.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>

namespace {

using game_benchmark::BenchmarkGame;

constexpr double kLevelStep = 1.0 / 60.0;
constexpr int kStepsPerMinute = 3600;
constexpr int kSoakMinutes = 10;

// The level loaded and shown on the in-game screen; false when it does not
// load.
bool startLevel() {
  if (!TimeManagement::TimeLevelLoader::getInstance()->load(game_benchmark::benchmarkLevel())) {
    return false;
  }
  Zelvo::GUIMenuManagerN::getInstance()->activateMenu(L"INGAMEMENU", 0.0);
  return true;
}

// The level started and a minute of it played, so that its belts, customers
// and timers are busy.
BenchmarkGame* levelInPlay(benchmark::State& state) {
  BenchmarkGame& game = game_benchmark::startedGame();
  if (!startLevel()) {
    state.SkipWithError("the level did not load");
    return nullptr;
  }
  for (int step = 0; step < kStepsPerMinute; ++step) {
    game.advanceLevel(kLevelStep);
  }
  omp_set_num_threads(1);
  return &game;
}

void BM_LevelLoad(benchmark::State& state) {
  game_benchmark::startedGame();
  TimeManagement::TimeLevelLoader& loader = *TimeManagement::TimeLevelLoader::getInstance();
  for (auto _ : state) {
    if (!loader.load(game_benchmark::benchmarkLevel())) {
      state.SkipWithError("the level did not load");
      break;
    }
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

void BM_LevelUpdate(benchmark::State& state) {
  BenchmarkGame* game = levelInPlay(state);
  if (!game) {
    return;
  }
  for (auto _ : state) {
    game->advanceLevel(kLevelStep);
  }
}
BENCHMARK(BM_LevelUpdate)->Unit(benchmark::kMicrosecond)->Iterations(kStepsPerMinute);

void BM_LevelFrame(benchmark::State& state) {
  BenchmarkGame* game = levelInPlay(state);
  if (!game) {
    return;
  }
  for (auto _ : state) {
    game->render();
  }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

void BM_LevelPeakMemory(benchmark::State& state) {
  BenchmarkGame* game = levelInPlay(state);
  if (!game) {
    return;
  }
  for (auto _ : state) {
    game->render();
  }
  state.counters["peak_kib"] = game_benchmark::memoryKiB("VmHWM");
}
BENCHMARK(BM_LevelPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LevelTenMinutes(benchmark::State& state) {
  BenchmarkGame& game = game_benchmark::startedGame();
  Zelvo::PerfTimer& clock = Zelvo::ZelvoEngine::getInstance()->getPerfTimer();
  const Zelvo::GUIMenuManagerN& menus = *Zelvo::GUIMenuManagerN::getInstance();
  for (auto _ : state) {
    if (!startLevel()) {
      state.SkipWithError("the level did not load");
      break;
    }
    clock.setFixedStep(kLevelStep);
    std::vector<double> residentKiB;
    int restarts = 0;
    for (int minute = 0; minute < kSoakMinutes; ++minute) {
      for (int step = 0; step < kStepsPerMinute; ++step) {
        clock.update();
        game.update();
        if (step % 2 == 0) {
          game.render();
        }
        const Zelvo::GUIMenuN* ingame = menus.findMenu(L"INGAMEMENU");
        if (!ingame || !ingame->isActive()) {
          ++restarts;
          startLevel();
        }
      }
      residentKiB.push_back(game_benchmark::memoryKiB("VmRSS"));
      std::printf("game minute %2d: resident memory %.0f KiB\n", minute + 1, residentKiB.back());
    }
    clock.setFixedStep(0.0);
    for (std::size_t minute = 0; minute < residentKiB.size(); ++minute) {
      // Two digits, so that the counters are listed in minute order.
      const std::string name =
          (minute < 9 ? "rss_0" : "rss_") + std::to_string(minute + 1) + "_kib";
      state.counters[name] = residentKiB[minute];
    }
    state.counters["rss_max_kib"] = *std::max_element(residentKiB.begin(), residentKiB.end());
    state.counters["growth_kib"] = residentKiB.back() - residentKiB.front();
    state.counters["restarts"] = restarts;
  }
}
BENCHMARK(BM_LevelTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
