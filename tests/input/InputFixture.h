#pragma once
// What the tests of the input layer start from: the engine every test
// shares, the headless platform with a manual clock, a focused
// main window with a device behind it (which gives the screen size), and an
// input interface of the test's own, built once the clock runs.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/EngineServices.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>
#include <tests/support/HeadlessPlatform.h>

namespace input_test {

class InputServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

inline Zelvo::ZelvoEngine& engine() {
  static Zelvo::ZelvoEngine* const shared = [] {
    Zelvo::EngineServices::install(std::make_unique<InputServices>());
    return Zelvo::ZelvoEngine::getInstance();
  }();
  return *shared;
}

// Opens or closes the engine's in-game console.
inline void setConsoleOpen(bool open) {
  Zelvo::ZelvoEngine& shared = engine();
  shared.parseCommandLine("-ENABLE_INGAME_CONSOLE 1");
  if (shared.isConsoleOpen() != open) {
    Zelvo::KeyState keys;
    shared.onConsoleKey(keys, 0x29);
  }
}

// Records what the signals of an input state report, as short texts.
struct Recorder : sigslot::has_slots<> {
  void listen(Zelvo::InputState& state) {
    Zelvo::KeyState& keys = state.keyboard;
    keys.keyHeld.connect(this, &Recorder::held);
    keys.keyPressed.connect(this, &Recorder::pressed);
    keys.keyTyped.connect(this, &Recorder::typed);
    keys.keyReleased.connect(this, &Recorder::released);
    keys.keyTypedAlways.connect(this, &Recorder::always);
    state.mouse.buttonPressed.connect(this, &Recorder::down);
    state.mouse.buttonReleased.connect(this, &Recorder::up);
    state.mouse.axisMoved.connect(this, &Recorder::axis);
  }
  void held(Zelvo::KeyState&, const unsigned char& key) { note("held", key); }
  void pressed(Zelvo::KeyState&, const unsigned char& key) { note("pressed", key); }
  void typed(Zelvo::KeyState&, const unsigned char& key) { note("typed", key); }
  void released(Zelvo::KeyState&, const unsigned char& key) { note("released", key); }
  void always(Zelvo::KeyState&, const unsigned char& key) { note("always", key); }
  void down(Zelvo::MouseState&, const Zelvo::ZelvoMouseButton& b) { note("down", b); }
  void up(Zelvo::MouseState&, const Zelvo::ZelvoMouseButton& b) { note("up", b); }
  void axis(Zelvo::MouseState&, const Zelvo::ZelvoAchse& a) { note("axis", a); }
  void note(const char* what, int value) {
    events.push_back(std::string(what) + " " + std::to_string(value));
  }
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }
  std::vector<std::string> events;
};

class InputTest : public ::testing::Test {
 protected:
  using Kind = platform::backend::BackendEvent::Kind;

  void SetUp() override {
    engine();
    backend = &headless.emplace(&clock).backend();
    window = std::make_unique<Zelvo::Window>();
    window->setSize(640, 480, false);
    ASSERT_TRUE(window->createWindow());
    SetFocus(window->getHWND());
    deviceParams() = Zelvo::D3DInitParams(window.get());
    ASSERT_TRUE(Zelvo::D3DInterface::getInstance()->init(deviceParams()));
    settings = std::make_unique<Zelvo::DInputInitParams>(window.get());
    input = std::make_unique<Zelvo::DirectInputInterface>();
  }

  void TearDown() override {
    input.reset();
    setConsoleOpen(false);
    deviceParams().window = nullptr;
    headless.reset();
  }

  // The device keeps pointing at its start parameters after the test, so
  // they live as long as the process.
  static Zelvo::D3DInitParams& deviceParams() {
    static auto* const kept = new Zelvo::D3DInitParams(nullptr);
    return *kept;
  }

  // Starts the test's interface and records its signals.
  void start() {
    ASSERT_TRUE(input->init(settings.get()));
    recorder.listen(input->inputState());
  }

  void inject(platform::backend::BackendEvent event) {
    event.window = platform::win32::windowIdOf(window->getHWND());
    backend->injectEvent(event);
  }
  void key(int scanCode, bool down) {
    inject({.kind = down ? Kind::KeyDown : Kind::KeyUp, .key = scanCode});
  }
  void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }
  // Moves the clock on by `ms`, then polls.
  void pollAfter(int ms) {
    advance(ms);
    input->update();
  }
  void message(UINT id, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = window->getHWND();
    input->onWindowMessage(hwnd, id, wParam, lParam);
  }
  static LPARAM point(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
  }
  Zelvo::KeyState& keys() { return input->inputState().keyboard; }
  Zelvo::MouseState& mouse() { return input->inputState().mouse; }
  float screenWidth() const {
    return static_cast<float>(Zelvo::D3DInterface::getInstance()->getScreenWidth());
  }

  platform::win32::ManualClock clock{std::chrono::seconds(1000)};
  std::optional<testing_support::HeadlessPlatform> headless;
  platform::backend::NullBackend* backend = nullptr;
  std::unique_ptr<Zelvo::Window> window;
  std::unique_ptr<Zelvo::DInputInitParams> settings;
  std::unique_ptr<Zelvo::DirectInputInterface> input;
  Recorder recorder;
};

}  // namespace input_test
