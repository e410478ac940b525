// The engine's lifetime and start-up: the hand-built singleton, the fixed
// construction order, init and the destructor.

#include "core/ZelvoEngine.h"

#include <cstdlib>
#include <new>

#include <core/ApplicationInfo.h>
#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/MeasureManager.h>
#include <core/SocketManager.h>
#include <core/TypedConsoleCommand.h>
#include <core/UserGlobals.h>
#include <platform/win32/Windows.h>

namespace Zelvo {

namespace {

// The engine is not a function-local static: the services its constructor
// builds call getInstance again while it runs, which a guarded static would
// answer with a deadlock or an exception. The object is marked as existing
// before its constructor runs, and its destruction is registered with atexit
// only after the constructor returned, so it is destroyed before every
// singleton its constructor finished building and after every one first
// used later.
enum class InstanceState { Absent, Present, Destroyed };
alignas(ZelvoEngine) unsigned char instanceStorage[sizeof(ZelvoEngine)];
InstanceState instanceState = InstanceState::Absent;

ZelvoEngine* storedInstance() {
  return std::launder(reinterpret_cast<ZelvoEngine*>(instanceStorage));
}

}  // namespace

ZelvoEngine* ZelvoEngine::getInstance() {
  switch (instanceState) {
    case InstanceState::Present:
      return storedInstance();
    case InstanceState::Destroyed:
      // Asked for during program exit after it went: nothing to hand out.
      return nullptr;
    case InstanceState::Absent:
      break;
  }
  instanceState = InstanceState::Present;
  new (instanceStorage) ZelvoEngine();
  std::atexit(&ZelvoEngine::destroyInstance);
  return storedInstance();
}

void ZelvoEngine::destroyInstance() {
  storedInstance()->~ZelvoEngine();
  instanceState = InstanceState::Destroyed;
}

// The members are built in declaration order, which is the order that
// matters: every signal first, then the services (whose constructors ask for
// the engine and connect to those signals), the clock and texts, the GUI and
// fonts, the 3D managers, the remaining services, the window.
ZelvoEngine::ZelvoEngine()
    : services_(EngineServices::current()),
      params(services_, window_),
      d3d_(services_.device()),
      input_(services_.input()),
      inputBindings_(services_.inputBindings()),
      sound_(services_.sound()),
      clock_(true),
      gui_(services_.gui()),
      fonts_(services_.fonts()),
      managers_(services_.createSceneManagers()),
      appInfo_(ApplicationInfo::getInstance()),
      measures_(MeasureManager::getInstance()),
      cameras_(services_.cameras()),
      window_(this),
      sockets_(SocketManager::getInstance()) {
  if (ConsoleKeySignal* keys = services_.consoleKeySignal()) {
    keys->connect(this, &ZelvoEngine::onConsoleKey);
  }
  registerConsoleCommands();
  // The window does not exist yet: the title is kept for its creation.
  window_.setTitle(appInfo_->getProductName(), true);
}

ZelvoEngine::~ZelvoEngine() {
  {
    LogScope scope(log(), L"Zelvo::ZelvoEngine::~ZelvoEngine");
    delete userGlobals_;
    userGlobals_ = nullptr;
    services_.destroySceneManagers(managers_);
  }
  console_.clear();
  // The window is destroyed with the members below; its last messages must
  // not reach an engine that is half gone.
  window_.setHost(nullptr);
}

ModuleLogger& ZelvoEngine::log() const {
  return moduleLog(LogModule::Engine);
}

bool ZelvoEngine::init() {
  if (initialised_) {
    return true;
  }
  LogScope scope(log(), L"Zelvo::ZelvoEngine::init");
  if (showConsoleFirst_) {
    globalLog().showConsole(showConsole_);
  }

  bool ok = true;
  params.preInit.emit(ok);
  if (userGlobals_ && ok) {
    ok = userGlobals_->init(params);
  }

  // Each start is tried whatever the others gave, so every failing service
  // reports itself in one run.
  const bool deviceStarted = services_.startDevice(*params.getDeviceParams());
  const bool inputStarted = services_.startInput(*params.getInputParams());
  const bool soundStarted = services_.startSound(*params.getSoundParams());
  ok = ok && deviceStarted && inputStarted && soundStarted;

  if (ok) {
    services_.finishStart(managers_);
  }
  if (userGlobals_ && ok) {
    ok = userGlobals_->postInit(params);
  }
  params.postInit.emit(ok);

  if (ok) {
    activation.connect(this, &ZelvoEngine::onActivation);
    initialised_ = true;
  }
  if (!showConsoleFirst_) {
    showConsoleAndWindow();
  }
  return ok;
}

void ZelvoEngine::showConsoleAndWindow() {
  globalLog().showConsole(showConsole_);
  ShowWindow(window_.getHWND(), SW_SHOW);
}

}  // namespace Zelvo
