/*
 * Checks which services the engine asks its installed set for, and in what order, first while it
 * is built and then while it starts. A recording subclass of the program's set passes each call on
 * to the real one and adds a name to a list. A helper installs that set in a child process, builds
 * the engine and hands both to the test body, so the list already holds the calls of the build
 * when the body begins. One test compares these lists, the other sends keys through the input
 * interface's keyboard to the console.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <input/KeyState.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <render3d/manager/RenderManager.h>
#include <services/ServiceSet.h>
#include <sound/SoundInitParams.h>
#include <tests/support/ChildProcess.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

using Calls = std::vector<std::string>;

// The program's set, noting what the engine asks of it.
struct RecordingSet : Zelvo::ServiceSet {
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    // The qualified call reaches the base version; without "ServiceSet::" the override would call
    // itself without end. It is evaluated before note() runs, so a name is listed once its call
    // has returned.
    return note("device params", ServiceSet::makeDeviceParams(window));
  }
  std::unique_ptr<Zelvo::ConfigSection> makeSoundParams() override {
    return note("sound params", ServiceSet::makeSoundParams());
  }
  std::unique_ptr<Zelvo::ConfigSection> makeInputParams(Zelvo::Window& window) override {
    return note("input params", ServiceSet::makeInputParams(window));
  }
  Zelvo::D3DInterface* device() override { return note("device", ServiceSet::device()); }
  Zelvo::DirectInputInterface* input() override { return note("input", ServiceSet::input()); }
  Zelvo::Inputmanager* inputBindings() override {
    return note("bindings", ServiceSet::inputBindings());
  }
  Zelvo::SoundInterface* sound() override { return note("sound", ServiceSet::sound()); }
  Zelvo::GUISystem* gui() override { return note("gui", ServiceSet::gui()); }
  Zelvo::D3DXFontInterface* fonts() override { return note("fonts", ServiceSet::fonts()); }
  Zelvo::CameraManager* cameras() override { return note("cameras", ServiceSet::cameras()); }
  Zelvo::SceneManagers createSceneManagers() override {
    return note("scene", ServiceSet::createSceneManagers());
  }
  Zelvo::ConsoleKeySignal* consoleKeySignal() override {
    return note("keyboard", ServiceSet::consoleKeySignal());
  }
  bool startDevice(Zelvo::ConfigSection& params) override {
    return note("start device", ServiceSet::startDevice(params));
  }
  bool startInput(Zelvo::ConfigSection& params) override {
    return note("start input", ServiceSet::startInput(params));
  }
  bool startSound(Zelvo::ConfigSection& params) override {
    return note("start sound", ServiceSet::startSound(params));
  }
  void finishStart(Zelvo::SceneManagers& managers) override {
    // There is no result to pass through note(), so the name is added by hand, here before the
    // base call.
    calls.push_back("finish");
    ServiceSet::finishStart(managers);
  }

  // Takes the result by value and returns the local, which is moved out; that lets the same
  // function serve the move-only unique_ptr as well as plain pointers and bools.
  template <class T>
  T note(const char* what, T result) {
    calls.push_back(what);
    return result;
  }
  Calls calls;
};

// Builds the engine with a recording set in a child process of its own.
void withProgramServices(const std::function<void(Zelvo::ZelvoEngine&, RecordingSet&)>& body) {
  const testing_support::HeadlessPlatform headless;
  testing_support::expectInChild([&] {
    auto services = std::make_unique<RecordingSet>();
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference stays good while the installed set lives.
    RecordingSet& set = *services;
    Zelvo::EngineServices::install(std::move(services));
    // The arguments are made first: getInstance() builds the engine, and with it the first list of
    // calls, before the body runs.
    body(*Zelvo::ZelvoEngine::getInstance(), set);
  });
}

TEST(ServiceSet, BuildsAndStartsEveryServiceInTheEnginesOrder) {
  withProgramServices([](Zelvo::ZelvoEngine& engine, RecordingSet& set) {
    // The three parameter records are made before the services, and none of the start calls is in
    // the list yet.
    EXPECT_EQ(set.calls,
              (Calls{"device params", "sound params", "input params", "device", "input", "bindings",
                     "sound", "gui", "fonts", "scene", "cameras", "keyboard"}));
    EXPECT_EQ(engine.getInputInterface(), Zelvo::DirectInputInterface::getInstance());
    EXPECT_EQ(engine.getD3DInterface(), Zelvo::D3DInterface::getInstance());
    EXPECT_NE(engine.getObjektManager(), nullptr);
    EXPECT_NE(engine.getSceneGraph(), nullptr);
    EXPECT_NE(engine.getSplineManager(), nullptr);
    ASSERT_NE(engine.getRenderManager(), nullptr);

    // The records are the subsystems' own.
    const auto* device = dynamic_cast<Zelvo::D3DInitParams*>(engine.params.getDeviceParams());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->window, &engine.getWindow());
    EXPECT_NE(dynamic_cast<Zelvo::SoundInitParams*>(engine.params.getSoundParams()), nullptr);
    const auto* input = dynamic_cast<Zelvo::DInputInitParams*>(engine.params.getInputParams());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getWindow(), &engine.getWindow());

    // Cleared so that the next comparison sees only what init() asks for.
    set.calls.clear();
    // Looked up before and after init(): the scene's routines are missing now and must be there
    // once the start has finished.
    EXPECT_EQ(platform::d3d9::findShadingRoutine("Mesh"), nullptr) << "the device's own: sprites";
    EXPECT_TRUE(engine.init());
    EXPECT_EQ(set.calls, (Calls{"start device", "start input", "start sound", "finish"}));
    EXPECT_EQ(engine.getRenderManager()->getSceneGraph(), engine.getSceneGraph());
    EXPECT_NE(platform::d3d9::findShadingRoutine("Mesh"), nullptr)
        << "the scene's routines are registered with the device";
  });
}

TEST(ServiceSet, ConsoleReadsTheInputInterfacesKeyboard) {
  withProgramServices([](Zelvo::ZelvoEngine& engine, RecordingSet& /*set*/) {
    constexpr unsigned char kConsoleKey = 0x29;
    constexpr unsigned char kKeyA = 0x1E;
    Zelvo::KeyState& keyboard =
        Zelvo::DirectInputInterface::getInstance()->getInputState().keyboard;
    // The high bit marks a key as held down, as in DirectInput's keyboard state. It is set by
    // hand, as no device is read here.
    keyboard.keys[kKeyA] = 0x80;
    ASSERT_TRUE(engine.parseCommandLine("-ENABLE_INGAME_CONSOLE 1"));
    // Emitting the signal stands for a typed key. The engine listens to it without init(), as it
    // was given the signal while being built.
    keyboard.keyTypedAlways.emit(keyboard, kConsoleKey);
    ASSERT_TRUE(engine.isConsoleOpen());
    // While it is open the game does not see the keys.
    EXPECT_FALSE(keyboard.isKeyDown(kKeyA, false));
    // With true the key is seen even while the console is open: the state is masked for the game,
    // not cleared.
    EXPECT_TRUE(keyboard.isKeyDown(kKeyA, true));
    // No keyboard layout is loaded yet: typing changes nothing.
    keyboard.keyTypedAlways.emit(keyboard, kKeyA);
    EXPECT_EQ(engine.getConsoleLine()->getLine(), L"");
    keyboard.keyTypedAlways.emit(keyboard, kConsoleKey);
    // The second console key closes the console, and the key set at the start is seen again
    // without being pressed anew.
    EXPECT_TRUE(keyboard.isKeyDown(kKeyA, false));
  });
}

}  // namespace
