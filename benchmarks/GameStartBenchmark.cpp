// The game's start, its main menu and Level 1, with the data of the run folder
// (build/run), headless.
//
//   StartToFirstMenu      the real program from its start until the first
//                         menu is up (it reports the menu, then closes),
//                         the intro clip skipped:
//                         counters beyond_splash_s (wall time less the 3 s
//                         of the publisher splash), beyond_pauses_s (less
//                         the 0.5 s pause after the fonts are registered
//                         too; loading goes on during that pause, so the
//                         start works longer than this figure says) and
//                         peak_kib (the program's peak resident memory at
//                         that menu)
//   MainMenuFrame         one frame of the main menu (Brevlund::render) in
//                         this process, on one core
//   LoadLevelOne          reading Level 1 from the archive and starting it
//                         (its files, the shared base files, objects, events,
//                         counters, HUD), as the town map's first building does
//   LevelOneFrame         one frame of the in-game screen with Level 1, on
//                         one core
//
// The machine may be shared: run with --benchmark_repetitions=5 and read the
// medians.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <omp.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <benchmarks/GameSetup.h>
#include <game/app/TimeLevelLoader.h>
#include <gui/GUIMenuManagerN.h>

namespace {

namespace fs = std::filesystem;

constexpr double kSplashSeconds = 3.0;
constexpr double kFontPauseSeconds = 0.5;

using game_benchmark::prepareSaveFolder;

// The run folder as a player has it after skipping the intro clip: every
// entry of the real one but the clip, and a folder of its own for the logs.
// Folders are copied, not linked: the program reads no file whose real
// path lies outside its own folders, and would start without its sounds.
fs::path prepareRunFolderWithoutIntro(const fs::path& home) {
  const fs::path run = home / "run";
  fs::create_directories(run / "logs");
  for (const fs::directory_entry& entry : fs::directory_iterator(ZELVO_RUN_DIR)) {
    const fs::path name = entry.path().filename();
    if (name == "intro.wmv" || name == "logs") {
      continue;
    }
    if (entry.is_directory()) {
      fs::copy(entry.path(), run / name, fs::copy_options::recursive);
    } else {
      fs::create_symlink(entry.path(), run / name);
    }
  }
  return run;
}

void BM_StartToFirstMenu(benchmark::State& state) {
  const fs::path home = prepareSaveFolder();
  const fs::path run = prepareRunFolderWithoutIntro(home);
  const fs::path script = home / "events.txt";
  std::ofstream(script) << "1 menu " << (home / "menu.txt").string() << "\n2 close\n";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(run.c_str()) != 0) {
        _exit(127);
      }
      setenv("ZELVO_BACKEND", "null", 1);
      setenv("ZELVO_NO_DIALOGS", "1", 1);
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      setenv("ZELVO_EVENT_SCRIPT", script.c_str(), 1);
      execl(ZELVO_PROGRAM, ZELVO_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["beyond_splash_s"] = seconds - kSplashSeconds;
    state.counters["beyond_pauses_s"] = seconds - kSplashSeconds - kFontPauseSeconds;
    state.counters["peak_kib"] = static_cast<double>(usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end cleanly");
    }
  }
  fs::remove_all(home);
}
BENCHMARK(BM_StartToFirstMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_MainMenuFrame(benchmark::State& state) {
  Brevlund& game = game_benchmark::startedGame();
  omp_set_num_threads(1);
  for (auto _ : state) {
    game.render();
  }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

void BM_LoadLevelOne(benchmark::State& state) {
  game_benchmark::startedGame();
  TimeManagement::TimeLevelLoader& loader = *TimeManagement::TimeLevelLoader::getInstance();
  for (auto _ : state) {
    if (!loader.loadNumber(1)) {
      state.SkipWithError("Level 1 did not load");
      break;
    }
  }
}
BENCHMARK(BM_LoadLevelOne)->Unit(benchmark::kMillisecond);

void BM_LevelOneFrame(benchmark::State& state) {
  Brevlund& game = game_benchmark::startedGame();
  if (!TimeManagement::TimeLevelLoader::getInstance()->loadNumber(1)) {
    state.SkipWithError("Level 1 did not load");
    return;
  }
  Zelvo::GUIMenuManagerN::getInstance()->activateMenu(L"INGAMEMENU", 0.0);
  omp_set_num_threads(1);
  for (auto _ : state) {
    game.render();
  }
}
BENCHMARK(BM_LevelOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
