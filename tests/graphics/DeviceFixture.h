#pragma once
// A device interface of the test's own on a fresh headless window system:
// its own main window and start parameters, a manual clock, a known list of
// display modes and a work area large enough for all of them. Every signal
// of the interface is written into one list of events, in order.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleSignals.h>
#include <core/Window.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/win32/Win32.h>
#include <tests/graphics/HeadlessSystem.h>

namespace graphics_test {

using Events = std::vector<std::string>;

inline D3DDISPLAYMODE mode(UINT width, UINT height, UINT refresh = 60,
                           D3DFORMAT format = D3DFMT_X8R8G8B8) {
  return D3DDISPLAYMODE{width, height, refresh, format};
}

inline std::string sizeText(unsigned width, unsigned height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

class DeviceTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    backend = &system_.enter(clock);
    platform::win32::clearMessageBoxes();
    backend->setDisplayModes({{640, 480, 60, 32},
                              {800, 600, 60, 32},
                              {800, 600, 75, 32},
                              {1024, 768, 60, 32},
                              {1280, 1024, 60, 32},
                              {800, 600, 60, 16}});
    backend->setUsableArea({0, 0, 1920, 1200});
    setProgramInterfaceListening(false);
    makeInterface();
  }

  // Display changes and console lines reach every interface at once, through
  // the engine and the console. The program's own interface is not the one
  // under test, and it may still hold the parameters of a test that has
  // ended, so it does not listen while this test runs.
  static void setProgramInterfaceListening(bool listening) {
    Zelvo::D3DInterface* program = Zelvo::D3DInterface::getInstance();
    sigslot::signal2<Zelvo::TypedConsoleCommand&, bool&>& console =
        Zelvo::getConsoleSignals().executeSignal;
    if (listening) {
      engine().windowMessage.connect(program, &Zelvo::D3DInterface::onWindowMessage);
      console.connect(static_cast<Zelvo::ConsoleCommandReceiver*>(program),
                      &Zelvo::ConsoleCommandReceiver::onExecute);
    } else {
      engine().windowMessage.disconnect(program);
      console.disconnect(program);
    }
  }

  // A new interface, measuring the work area as it is now.
  void makeInterface() {
    d3d = std::make_unique<Zelvo::D3DInterface>();
    d3d->deviceLost.connect(this, &DeviceTest::onLost);
    d3d->deviceReset.connect(this, &DeviceTest::onReset);
    d3d->deviceCreated.connect(this, &DeviceTest::onCreated);
    d3d->displayModeChanged.connect(this, &DeviceTest::onModeChanged);
    d3d->screenSizeChanged.connect(this, &DeviceTest::onScreenSize);
    d3d->resolutionDegraded.connect(this, &DeviceTest::onDegraded);
    d3d->modeConfirmAsk.connect(this, &DeviceTest::onAsk);
    d3d->modeConfirmSeconds.connect(this, &DeviceTest::onSeconds);
    d3d->modeConfirmDone.connect(this, &DeviceTest::onDone);
  }

  void TearDown() override {
    d3d.reset();
    setProgramInterfaceListening(true);
    system_.leave();
  }

 public:
  // Sets the work area (the usable desktop less one caption).
  void setWorkArea(int width, int height) {
    backend->setUsableArea({0, 0, width, height + GetSystemMetrics(SM_CYCAPTION)});
  }

  // Starts the device windowed (or full screen) in the mode nearest `wanted`.
  bool start(const D3DDISPLAYMODE& wanted = mode(800, 600), bool windowed = true) {
    params.displayMode = wanted;
    params.presentParams.Windowed = windowed ? TRUE : FALSE;
    const bool started = d3d->init(params);
    events.clear();
    return started;
  }

  // "800x600 32 bit 60 Hz", windowed or not.
  std::string current() const {
    const D3DDISPLAYMODE& m = params.displayMode;
    std::string text = sizeText(m.Width, m.Height) +
                       (m.Format == D3DFMT_R5G6B5 ? " 16 bit " : " 32 bit ") +
                       std::to_string(m.RefreshRate) + " Hz";
    return text + (params.presentParams.Windowed ? "" : " full screen");
  }

  std::string renderLog() const { return system_.log("ZelvoRenderInterface.log"); }
  std::string meshLog() const { return system_.log("ZelvoMeshManager.log"); }

  // A display change as the window procedure hands it to the engine.
  void emitDisplayChange() {
    HWND hwnd = window.getHWND();
    UINT message = WM_DISPLAYCHANGE;
    WPARAM wParam = 32;
    LPARAM lParam = 0;
    engine().windowMessage.emit(hwnd, message, wParam, lParam);
  }

  platform::backend::NullBackend* backend = nullptr;
  platform::win32::ManualClock clock;
  Zelvo::Window window;
  Zelvo::D3DInitParams params{&window};
  std::unique_ptr<Zelvo::D3DInterface> d3d;
  Events events;

 private:
  void onLost() { events.push_back("lost"); }
  void onReset() { events.push_back("reset"); }
  void onCreated() { events.push_back("created"); }
  void onModeChanged(const D3DDISPLAYMODE& m) {
    events.push_back("mode " + sizeText(m.Width, m.Height));
  }
  void onScreenSize(const DWORD& width, const DWORD& height) {
    events.push_back("size " + sizeText(width, height));
  }
  void onDegraded() { events.push_back("degraded"); }
  void onAsk() { events.push_back("ask"); }
  void onSeconds(const float& seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "seconds %g", static_cast<double>(seconds));
    events.push_back(text);
  }
  void onDone(const bool& kept) { events.push_back(kept ? "kept" : "reverted"); }

  HeadlessSystem system_;
};

}  // namespace graphics_test
