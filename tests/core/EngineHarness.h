#pragma once
// What the engine root's tests share.
//
// The engine is one per process and takes its services once, when it is
// built. So every engine test runs in a forked child of the test program
// (tests/support/ChildProcess.h) that builds a fresh engine with the test's
// own services, on the headless platform the parent entered (a fresh
// window system, a scratch working folder) and a manual clock. The test program itself never
// builds the engine, so no test sees what another one did to it, and the
// one-way steps (a successful start, quit before the loop, program exit)
// are safe to test.
//
// Time moves only when a test moves it: through the services (each pass of
// the main loop that reaches the device may cost some time) and through the
// loop's own Sleep, which advances the manual clock.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <core/EngineServices.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Windows.h>
#include <tests/support/ChildProcess.h>
#include <tests/support/HeadlessPlatform.h>

namespace engine_test {

using namespace std::chrono_literals;

// Stands in for every subsystem above core and records what the engine asks
// of it, in order.
class TestServices : public Zelvo::EngineServices {
 public:
  struct Key {
    int type = 0;
    wchar_t character = 0;
  };

  Zelvo::D3DInterface* device() override { return note("device"); }
  Zelvo::DirectInputInterface* input() override { return note("input"); }
  Zelvo::Inputmanager* inputBindings() override { return note("bindings"); }
  Zelvo::SoundInterface* sound() override { return note("sound"); }
  Zelvo::GUISystem* gui() override { return note("gui"); }
  Zelvo::D3DXFontInterface* fonts() override { return note("fonts"); }
  Zelvo::CameraManager* cameras() override { return note("cameras"); }
  Zelvo::SceneManagers createSceneManagers() override {
    calls.push_back("scene");
    return {};
  }
  void destroySceneManagers(Zelvo::SceneManagers& /*managers*/) override {
    calls.push_back("destroy scene");
  }

  bool startDevice(Zelvo::ConfigSection& /*params*/) override {
    calls.push_back("start device");
    return deviceStarts;
  }
  bool startInput(Zelvo::ConfigSection& /*params*/) override {
    calls.push_back("start input");
    return inputStarts;
  }
  bool startSound(Zelvo::ConfigSection& /*params*/) override {
    calls.push_back("start sound");
    return soundStarts;
  }
  void finishStart(Zelvo::SceneManagers& /*managers*/) override { calls.push_back("finish"); }

  // One pass of the main loop reached the device: it costs passCost, then
  // the test may look (and act, for example quit), then the device answers.
  bool deviceUsable() override {
    ++passes;
    clock->advance(passCost);
    if (eachPass) {
      eachPass(passes);
    }
    return usable ? usable(passes) : true;
  }
  void updateSound() override { calls.push_back("update sound"); }
  void updateModeConfirmation() override { calls.push_back("update mode"); }

  Zelvo::ConsoleKeySignal* consoleKeySignal() override { return &keySignal; }
  bool isKeyDown(Zelvo::KeyState& /*keys*/, unsigned char scanCode) override {
    return held.count(scanCode) > 0;
  }
  int keyType(unsigned char scanCode) override {
    if (!layoutLoaded) {
      return -1;
    }
    const auto found = layout.find(scanCode);
    return found == layout.end() ? 4 : found->second.type;
  }
  bool keyChar(Zelvo::KeyState& /*keys*/, unsigned char scanCode, wchar_t& out) override {
    const auto found = layout.find(scanCode);
    out = found == layout.end() ? 0 : found->second.character;
    return out != 0;
  }

  bool deviceStarts = true;
  bool inputStarts = true;
  bool soundStarts = true;
  platform::win32::ManualClock* clock = nullptr;
  std::chrono::nanoseconds passCost{0};
  std::function<void(int pass)> eachPass;
  std::function<bool(int pass)> usable;
  int passes = 0;
  std::vector<std::string> calls;

  Zelvo::ConsoleKeySignal keySignal;
  bool layoutLoaded = true;
  std::map<unsigned char, Key> layout;
  std::set<unsigned char> held;

 private:
  std::nullptr_t note(const char* what) {
    calls.push_back(what);
    return nullptr;
  }
};

struct Harness {
  Zelvo::ZelvoEngine* engine = nullptr;
  TestServices* services = nullptr;
  platform::win32::ManualClock* clock = nullptr;
};

// Runs `body` in a child process with a freshly built engine on `services`.
inline void withEngine(
    const std::function<void(Harness&)>& body,
    std::function<std::unique_ptr<TestServices>()> makeServices = [] {
      return std::make_unique<TestServices>();
    }) {
  const testing_support::HeadlessPlatform headless;
  testing_support::expectInChild([&] {
    platform::win32::ManualClock clock(1s);
    platform::win32::setClock(&clock);
    std::unique_ptr<TestServices> services = makeServices();
    services->clock = &clock;
    Harness harness{nullptr, services.get(), &clock};
    Zelvo::EngineServices::install(std::move(services));
    harness.engine = Zelvo::ZelvoEngine::getInstance();
    body(harness);
  });
}

// Records the engine's signals as text, in order.
struct SignalLog : sigslot::has_slots<> {
  explicit SignalLog(Zelvo::ZelvoEngine& engine) {
    engine.update.connect(this, &SignalLog::onUpdate);
    engine.render.connect(this, &SignalLog::onRender);
    engine.exited.connect(this, &SignalLog::onExited);
    engine.params.postInit.connect(this, &SignalLog::onPostInit);
    engine.windowMessage.connect(this, &SignalLog::onMessage);
  }
  void onUpdate() { events.push_back("update"); }
  void onRender() { events.push_back("render"); }
  void onExited(const std::uint32_t& code) { events.push_back("exited " + std::to_string(code)); }
  void onPostInit(bool& ok) { events.push_back(ok ? "post-init ok" : "post-init failed"); }
  void onMessage(HWND& /*hwnd*/, UINT& message, WPARAM& /*wParam*/, LPARAM& /*lParam*/) {
    if (message >= WM_USER) {
      events.push_back("message");
    }
  }
  int count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) {
      n += e == event ? 1 : 0;
    }
    return n;
  }

  std::vector<std::string> events;
};

}  // namespace engine_test
