#pragma once
// The engine and the game as the program starts them, in the benchmark's own
// process: headless (null backend), with the data of the run folder
// (build/run) and a save folder holding one active profile, so that the
// main menu comes up. Also the level a benchmark measures and the process's
// memory, read from /proc.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <core/ApplicationInfo.h>
#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/ZelvoEngine.h>
#include <game/app/Brevlund.h>
#include <game/app/MyGlobals.h>
#include <game/app/StartParams.h>
#include <graphics/D3DInterface.h>
#include <platform/win32/Utf8.h>
#include <services/ServiceSet.h>

namespace game_benchmark {

namespace fs = std::filesystem;

// A save folder with one active profile, so that the main menu comes up.
inline fs::path prepareSaveFolder() {
  const fs::path home = fs::temp_directory_path() / ("game-benchmark-" + std::to_string(getpid()));
  fs::create_directories(home / "Brevlund");
  const std::string text =
      "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/><STORY/>"
      "<UNLOCKS/></PROFIL></PROFILE>";
  std::ofstream out(home / "Brevlund" / "profile.prf", std::ios::binary);
  out << "\xFF\xFE";
  for (const char c : text) {
    out << c << '\0';
  }
  return home;
}

// The game with its level step within reach of the benchmarks.
class BenchmarkGame : public Brevlund {
 public:
  using TimeManagementSpiel::advanceLevel;
};

// Started once per process, on the first call.
inline BenchmarkGame& startedGame() {
  static BenchmarkGame* game = [] {
    setenv("ZELVO_BACKEND", "null", 1);
    setenv("ZELVO_NO_DIALOGS", "1", 1);
    setenv("XDG_DATA_HOME", prepareSaveFolder().c_str(), 1);
    fs::current_path(ZELVO_RUN_DIR);
    Zelvo::GOBManager& archives = Zelvo::GOBManager::getInstance();
    archives.addGOB(new Zelvo::GOBFile(L"BASEGOB", L"brevdata.gob", 0));
    archives.createDefaultOrder(0);
    Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
    Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();
    engine->getApplicationInfo()->setSaveDirectoryMode(1);
    engine->setUserGlobals(new TimeManagement::MyGlobals);
    TimeManagement::useFirstStartDisplay(engine->params);
    TimeManagement::forceStartParams(engine->params);
    Zelvo::D3DInterface::getInstance()->createWindow();
    engine->init();
    return new BenchmarkGame;
  }();
  return *game;
}

// The level to measure: the folder name in ZELVO_BENCH_LEVEL ("Level6"),
// "Level1" without it.
inline std::wstring benchmarkLevel() {
  const char* name = std::getenv("ZELVO_BENCH_LEVEL");
  return platform::win32::fromUtf8(name && *name ? name : "Level1");
}

// The process's resident memory now ("VmRSS") or at its peak ("VmHWM"), in
// KiB; 0 when /proc cannot tell.
inline double memoryKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      return std::atof(line.c_str() + field.size() + 1);
    }
  }
  return 0.0;
}

}  // namespace game_benchmark
