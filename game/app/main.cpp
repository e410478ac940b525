// The program: prepares the log and the data archive, builds the engine with
// the program's services, reads the command line and the configuration
// (forcing the input settings the game relies on), opens the main window,
// plays the intro video, runs the game in the main loop and writes the
// configuration back. The exit code is the main loop's, or -1 when the
// program ends before it.

#include <memory>
#include <string>

#include <core/ApplicationInfo.h>
#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/IntroVideoPlayer.h>
#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/ZelvoEngine.h>
#include <game/app/Brevlund.h>
#include <game/app/EventScript.h>
#include <game/app/MyGlobals.h>
#include <game/app/ShutdownSignals.h>
#include <game/app/StartParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <input/DirectInputInterface.h>
#include <platform/crt/FreedMemory.h>
#include <platform/win32/Com.h>
#include <platform/win32/FileRoots.h>
#include <platform/win32/MessageBox.h>
#include <platform/win32/Module.h>
#include <services/ServiceSet.h>

namespace {

// What Windows hands a program as its command line: the arguments after the
// program's name, joined with blanks.
std::string commandLineOf(int argc, char* argv[]) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) {
      line += ' ';
    }
    line += argv[i];
  }
  return line;
}

void startLog() {
  Zelvo::GlobalLogger& log = Zelvo::globalLog();
  log.write(Zelvo::LogLevel::Essential, Zelvo::LogType::Other, L"\n");
  log.setThreshold(Zelvo::LogLevel::Normal, Zelvo::LogMask::All);
}

// Loose files on disk come before the archive's entries. Without the
// archive the game starts with what loose files it finds, after telling the
// player what is missing.
void openArchive() {
  Zelvo::GOBManager& archives = Zelvo::GOBManager::getInstance();
  auto* archive = new Zelvo::GOBFile(L"BASEGOB", L"brevdata.gob", 0);
  archives.addGOB(archive);
  archives.createDefaultOrder(0);
  if (!archive->getPath().empty()) {
    return;
  }
  const wchar_t* text =
      L"Die Spieldaten \"brevdata.gob\" fehlen oder sind beschädigt.\n"
      L"The game data \"brevdata.gob\" is missing or damaged.";
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
                           L"WinMain: brevdata.gob is missing or cannot be read\n");
  MessageBoxW(nullptr, text, L"Fehler!", MB_OK | MB_ICONERROR);
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::crt::keepFreedMemory();
  startLog();
  Zelvo::LogScope winMain(Zelvo::globalLog(), L"WinMain", Zelvo::LogLevel::Essential);
  openArchive();
  Zelvo::globalLog().showConsole(false);
  CoInitialize(nullptr);

  Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
  Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();
  // SIGTERM and SIGINT close the main window.
  TimeManagement::ShutdownSignals signals(*engine);
  // Every effect is compiled from its source at every start; the cache
  // folder is neither read nor written.
  Zelvo::Effect::useCache = false;
  engine->parseCommandLine(commandLineOf(argc, argv));

  Zelvo::ApplicationInfo* info = engine->getApplicationInfo();
  info->setSaveDirectoryMode(1);
  info->createSaveDirectory();
  // From here on files are read only from the run folder (with the archive
  // and the data) and the save folder, and written only into these two,
  // whatever a data file or a console command names. The run folder is the
  // working folder, where F7 puts its screenshots.
  platform::win32::FileRoots::set({}, {info->getSaveDirectory(), L"."});
  engine->setUserGlobals(new TimeManagement::MyGlobals);
  engine->getWindow().setInstance(GetModuleHandleW(nullptr));
  const std::wstring configFile = TimeManagement::configFilePath();
  if (!engine->load(configFile)) {
    TimeManagement::useFirstStartDisplay(engine->params);
  }
  TimeManagement::forceStartParams(engine->params);

  // Without a window nothing could ever end the loop, so the program ends.
  int exitCode = -1;
  // The device interface sizes the window to the display mode it will use
  // and shows the error box itself when the window cannot be made.
  if (Zelvo::D3DInterface::getInstance()->createWindow()) {
    // A video that cannot be played is skipped; closing the window while it
    // plays ends the program before the engine starts.
    const bool closedDuringIntro = Zelvo::IntroVideoPlayer(L"intro.wmv").play().quit;
    if (!closedDuringIntro && engine->init()) {
      // The game's cursor starts in the middle of the screen.
      engine->getInputInterface()->centerMouse();
      const auto script = TimeManagement::EventScript::fromEnvironment(*engine);
      // The game lives exactly as long as the main loop: it is gone, and so
      // are its connections, before the configuration is written.
      Brevlund game;
      exitCode = engine->run();
    }
  }

  winMain.leave();
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Information,
                           L"WinMain\t EXIT !!!\n");
  engine->save(configFile);
  return exitCode;
}
