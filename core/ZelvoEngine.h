#pragma once
// The root of the engine: the one object every subsystem reaches through
// ZelvoEngine::getInstance. It owns the start parameters, the main window,
// the game clock, the texts and the in-game console; it caches the service
// singletons it touches while it is built and owns the 3D managers; and it
// runs the main loop, a message pump that between messages runs an update
// step and a render step at two independent rates, announced by signals.
//
// The program drives it in this order:
//
//   Zelvo::EngineServices::install(...);           // before the first getInstance
//   auto* engine = Zelvo::ZelvoEngine::getInstance();
//   engine->parseCommandLine(commandLine);
//   engine->setUserGlobals(new MyGlobals);          // the engine owns it
//   engine->load(saveFolder + L"\\config.cfg");
//   ... create the main window ...
//   engine->init();
//   int exitCode = engine->run();
//   engine->save(saveFolder + L"\\config.cfg");
//
// The services above core are reached only through the EngineServices taken
// when the engine is built. The engine itself is destroyed at program exit,
// before every singleton its constructor touched and after those first used
// later.
//
// The sources are split by subject: ZelvoEngine.cpp (lifetime and start-up),
// ZelvoEngineLoop.cpp (main loop), ZelvoEngineConfig.cpp (configuration file
// and command line), ZelvoEngineConsole.cpp (in-game console and commands).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <core/ConsoleCommandReceiver.h>
#include <core/ConsoleLineEditor.h>
#include <core/EngineParams.h>
#include <core/EngineServices.h>
#include <core/PerfTimer.h>
#include <core/TextManager.h>
#include <core/Window.h>
#include <core/WindowHost.h>
#include <core/sigslot.h>

namespace Zelvo {

class ApplicationInfo;
class MeasureManager;
class SocketManager;
class TypedConsoleCommand;
class UserGlobals;

// The window procedure's `windowMessage` and `activation` signals come with
// the WindowHost base; the device, input and sound services connect to them.
class ZelvoEngine : public ConsoleCommandReceiver, public WindowHost {
 public:
  // The one engine, built on the first call. A call made while it is being
  // built (from a service constructor) returns the object under construction;
  // a call after it was destroyed at program exit returns null.
  static ZelvoEngine* getInstance();

  ZelvoEngine(const ZelvoEngine&) = delete;
  ZelvoEngine& operator=(const ZelvoEngine&) = delete;

  // --- Start-up and main loop ---------------------------------------------

  // Starts the services; true at once after one successful start. Device,
  // input and sound are each tried even when an earlier one failed.
  bool init();
  // init, then the main loop until WM_QUIT or quit(); the exit code, or -1
  // when init failed or quit() came before the loop.
  int run();
  // Ends a running loop after its current pass with this exit code; before
  // the loop, makes run() return -1.
  void quit(const int& exitCode);
  void setUpdateRate(const double& hertz);
  void setRenderRate(const double& hertz);
  bool isRunning() const override { return runState_ > 0; }

  // --- Configuration and command line -------------------------------------

  // Reads "config.cfg": false (every setting unchanged) when the file cannot
  // be read or holds neither section, or when the application's hook
  // refuses its section. A file that exists and cannot be read (or holds
  // neither section) is first kept beside as "<name>.bak", and what a
  // write cut off left beside it is removed.
  bool load(std::wstring fileName);
  // Writes "config.cfg"; false when the file could not be written, and then
  // the previous file is left as it was.
  bool save(std::wstring fileName);
  // The command line without the program name; refused (false) once init
  // succeeded.
  bool parseCommandLine(std::string_view commandLine);

  // Takes ownership. A previously set object is left to its creator.
  void setUserGlobals(UserGlobals* globals) { userGlobals_ = globals; }
  UserGlobals* getUserGlobals() const { return userGlobals_; }

  // --- In-game console ------------------------------------------------------

  // The line editor's (ConsoleLineEditor.h), which these forward to.
  bool isConsoleOpen() const { return console_.isOpen(); }
  // The key slot on the keyboard's typed-always signal; keys reach the
  // editor only while the command line enabled the console.
  void onConsoleKey(KeyState& keys, const unsigned char& scanCode);
  void insertConsoleText(const std::wstring& text) { console_.insertText(text); }
  TypedConsoleCommand* addConsoleLine(const int& position) { return console_.addLine(position); }
  void trimConsoleHistory() { console_.trimHistory(); }
  TypedConsoleCommand* getConsoleLine() const { return console_.getLine(); }
  std::size_t getConsoleHistorySize() const { return console_.getHistorySize(); }

  // --- Getters ------------------------------------------------------------

  D3DInterface* getD3DInterface() const { return d3d_; }
  DirectInputInterface* getInputInterface() const { return input_; }
  D3DXFontInterface* getFontInterface() const { return fonts_; }
  ApplicationInfo* getApplicationInfo() const { return appInfo_; }
  ObjektManager* getObjektManager() const { return managers_.objekte; }
  SceneGraph* getSceneGraph() const { return managers_.sceneGraph; }
  RenderManager* getRenderManager() const { return managers_.renderManager; }
  SplineManager* getSplineManager() const { return managers_.splines; }
  PerfTimer& getPerfTimer() { return clock_; }
  TextManager& getTextManager() { return texts_; }
  Window& getWindow() { return window_; }

  // The switches of the command line ("DEBUG" is also set by "E_Debug").
  bool isDebug() const { return debug_; }
  bool isInGameConsoleEnabled() const { return inGameConsoleEnabled_; }
  bool getShowConsole() const { return showConsole_; }
  bool getShowConsoleFirst() const { return showConsoleFirst_; }

 private:
  // The services, taken once; first, so that every member can use them
  // while it is built.
  EngineServices& services_;

 public:
  // --- Signals --------------------------------------------------------------

  // Once, when the main loop ends, with the exit code.
  sigslot::signal1<const std::uint32_t&> exited;

  // The start parameters, between the signals: every signal is built before
  // any service is touched, and the records the services make only keep the
  // window's address.
  EngineParams params;

  // Around and for each update and render step of the main loop.
  sigslot::signal0<> update;
  sigslot::signal0<> preUpdate;
  sigslot::signal0<> postUpdate;
  sigslot::signal0<> render;
  sigslot::signal0<> preRender;
  sigslot::signal0<> postRender;

  // The in-game console: opened (true) or closed; the current line's text,
  // cursor or answer changed; the oldest line is about to be deleted; a new
  // line was added (with 0).
  sigslot::signal1<const bool&> consoleShown;
  sigslot::signal1<TypedConsoleCommand*> lineChanged;
  sigslot::signal1<TypedConsoleCommand*> lineRemoved;
  sigslot::signal2<TypedConsoleCommand*, const int&> lineAdded;

 private:
  ZelvoEngine();
  ~ZelvoEngine() override;
  static void destroyInstance();

  ModuleLogger& log() const;
  void keepUnreadable(const std::wstring& fileName);
  void onActivation(const bool& active) { windowActive_ = active; }
  void showConsoleAndWindow();

  // The engine's "E_" commands (ZelvoEngineConsole.cpp).
  static const ConsoleCommandRow<ZelvoEngine> kCommands[];
  void registerConsoleCommands();

  // Plain state, set before any service is touched so that a service
  // constructor asking the engine (isRunning, isConsoleOpen) gets answers.
  bool debug_ = false;
  bool inGameConsoleEnabled_ = false;
  ConsoleLineEditor console_{services_, {consoleShown, lineChanged, lineRemoved, lineAdded}};
  UserGlobals* userGlobals_ = nullptr;  // owned
  std::int32_t exitCode_ = 0;
  // 0 before and after the loop, 1 while it runs, -1 after quit() before it.
  std::int32_t runState_ = 0;
  bool initialised_ = false;
  double updateInterval_ = 1.0 / 600.0;
  double renderInterval_ = 0.025;
  const double loopInterval_ = 1.0 / 600.0;
  bool showConsole_ = false;
  bool showConsoleFirst_ = false;
  bool windowActive_ = true;

  // Touched in this order after the signals above exist: their constructors
  // reach back for the engine and connect to its signals.
  D3DInterface* d3d_;
  DirectInputInterface* input_;
  Inputmanager* inputBindings_;
  SoundInterface* sound_;

  PerfTimer clock_;
  TextManager texts_;
  GUISystem* gui_;
  D3DXFontInterface* fonts_;
  SceneManagers managers_;  // owned
  ApplicationInfo* appInfo_;
  MeasureManager* measures_;
  CameraManager* cameras_;
  Window window_;
  SocketManager* sockets_;
};

}  // namespace Zelvo
