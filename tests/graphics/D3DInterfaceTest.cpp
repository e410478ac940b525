/*
 * Follows a Direct3D 9 device through its life behind the device interface: creation together with
 * its window, starts that fail, drawing, and recovery from a loss. Failed starts are arranged in
 * the fixture before init runs, while losses and failed resets are provoked through hooks of the
 * platform layer. In the loss tests TestCooperative both tells whether drawing is possible and
 * carries out the reset. The lost and reset signals around that reset let PoolHolder give up its
 * texture and make it again.
 */
#include <cctype>
#include <functional>
#include <ostream>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/Windows.h>
#include <tests/graphics/DeviceFixture.h>

namespace graphics_test {
namespace {

// Holds one default-pool texture the way every such holder must: released
// when the device is lost, made again after the reset. It notes whether the
// device had been reset when each signal reached it.
class PoolHolder : public sigslot::has_slots<> {
 public:
  // Connects after the fixture has connected its own slots, so the holder's note follows "reset"
  // in the list. It keeps references to both arguments and must not outlive them.
  PoolHolder(Zelvo::D3DInterface& d3d, Events& events) : d3d_(d3d), events_(events) {
    d3d.deviceLost.connect(this, &PoolHolder::onLost);
    d3d.deviceReset.connect(this, &PoolHolder::onReset);
    create();
  }
  ~PoolHolder() override {
    // A test may already have released the texture by hand, which leaves the pointer null.
    if (texture) {
      texture->Release();
    }
  }

  void create() {
    d3d_.getDevice()->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &texture, nullptr);
  }
  // Needs a texture to release. The null pointer it leaves behind is what makes onReset create a
  // new one.
  void release() {
    texture->Release();
    texture = nullptr;
  }

  IDirect3DTexture9* texture = nullptr;
  // When false, the holder keeps its texture through a loss, and Direct3D 9 refuses to reset a
  // device while a default-pool resource exists.
  bool releasesOnLoss = true;

 private:
  void onLost() {
    if (releasesOnLoss) {
      release();
    }
  }
  void onReset() {
    // The reset signal also comes after a reset that failed, so the device has to be asked before
    // anything is created on it.
    const bool ready = d3d_.getDevice()->TestCooperativeLevel() == D3D_OK;
    events_.push_back(ready ? "holder sees the device ready" : "holder sees the reset failed");
    // A texture that was kept must not be overwritten, or its reference would be lost.
    if (ready && !texture) {
      create();
    }
  }

  Zelvo::D3DInterface& d3d_;
  Events& events_;
};

using D3DInterfaceStart = DeviceTest;

TEST_F(D3DInterfaceStart, CreatesTheDeviceInTheBestModeAndShowsTheWindow) {
  // The list has no 1000x700, so the nearest mode, 1024x768, is expected everywhere below: in the
  // interface, the present parameters and the window.
  ASSERT_TRUE(start(mode(1000, 700)));
  EXPECT_TRUE(d3d->isDeviceCreated());
  ASSERT_NE(d3d->getDevice(), nullptr);
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz");
  EXPECT_EQ(d3d->getScreenWidth(), 1024u);
  const RECT screen = d3d->getScreenRect();
  EXPECT_EQ(screen.right, 1024);
  EXPECT_EQ(screen.bottom, 768);
  EXPECT_EQ(params.presentParams.BackBufferWidth, 1024u);
  EXPECT_EQ(params.presentParams.hDeviceWindow, window.getHWND());
  EXPECT_EQ(params.presentParams.FullScreen_RefreshRateInHz, 0u) << "windowed";
  EXPECT_EQ(window.getWidth(), 1024);
  EXPECT_EQ(window.getHeight(), 768);
  EXPECT_TRUE(platform::win32::lastMessageBoxes().empty());
  EXPECT_NE(renderLog().find("Created ScreenSize: 1024x768"), std::string::npos);
}

TEST_F(D3DInterfaceStart, DeviceCreatedIsAnnouncedOnce) {
  params.displayMode = mode(800, 600);
  // Calls init directly, because start() would clear the very event checked here.
  ASSERT_TRUE(d3d->init(params));
  EXPECT_EQ(events, Events{"created"});
}

// Makes the device's own factory fail: the mode list has made its
// temporary one by the time the window exists.
struct FactoryBreaker : sigslot::has_slots<> {
  void onWindowCreated(HWND /*hwnd*/) { platform::d3d9::failNextDirect3DCreate(); }
};

// The arrange step runs on the fixture just before init; boxes lists the message boxes expected,
// in order.
struct FailedStartCase {
  const char* what;
  std::function<void(DeviceTest&)> arrange;
  std::vector<std::wstring> boxes;
};

void PrintTo(const FailedStartCase& c, std::ostream* out) {
  *out << c.what;
}

class D3DInterfaceFailedStart : public DeviceTest,
                                public ::testing::WithParamInterface<FailedStartCase> {
 public:
  // Lives in the fixture so that its connection lasts through init. It is public because an
  // arrange function reaches it from outside the class.
  FactoryBreaker breaker;
};

// Each case breaks a different step of the start. Without a main window two boxes appear, since
// the device step is still tried after the window step has failed and reports its own error.
std::vector<FailedStartCase> failedStarts() {
  return {
      {"no display mode at all",
       [](DeviceTest& fixture) { fixture.backend->setDisplayModes({}); },
       {L"CreateDevice() schlug fehl"}},
      {"Direct3D cannot be made",
       [](DeviceTest& fixture) {
         // The cast holds because these cases run only in tests of D3DInterfaceFailedStart.
         auto& self = static_cast<D3DInterfaceFailedStart&>(fixture);
         fixture.window.created.connect(&self.breaker, &FactoryBreaker::onWindowCreated);
       },
       {L"Direct3DCreate9() schlug fehl"}},
      {"a presenter section with only FULLSCREEN (swap effect 0)",
       [](DeviceTest& fixture) {
         // Zeroes the whole structure. Swap effects in Direct3D 9 start at 1, so a value of 0
         // makes the device creation fail.
         fixture.params.presentParams = {};
         fixture.params.presentParams.Windowed = FALSE;
       },
       {L"CreateDevice() schlug fehl"}},
      {"no main window",
       [](DeviceTest& fixture) { fixture.params.window = nullptr; },
       {L"createWindow() schlug fehl", L"CreateDevice() schlug fehl"}},
  };
}

// GoogleTest allows no spaces or punctuation in a parameter name, so they are dropped: "no main
// window" becomes "nomainwindow". Descriptions must still differ after that.
std::string caseName(const ::testing::TestParamInfo<FailedStartCase>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) {
    // The cast keeps a negative char away from isalnum, where it would be undefined behaviour.
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += *c;
    }
  }
  return name;
}

TEST_P(D3DInterfaceFailedStart, ShowsItsErrorBoxAndLeavesNoDevice) {
  GetParam().arrange(*this);
  params.displayMode = mode(800, 600);
  EXPECT_FALSE(d3d->init(params));
  EXPECT_FALSE(d3d->isDeviceCreated());
  EXPECT_EQ(d3d->getDevice(), nullptr);
  EXPECT_TRUE(events.empty());
  std::vector<std::wstring> texts;
  for (const platform::win32::MessageBoxRecord& box : platform::win32::lastMessageBoxes()) {
    texts.push_back(box.text);
    EXPECT_EQ(box.caption, L"Fehler!");
    EXPECT_EQ(box.type, MB_ICONERROR);
  }
  // Comparing the whole list also catches a box too many or in the wrong order.
  EXPECT_EQ(texts, GetParam().boxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, D3DInterfaceFailedStart, ::testing::ValuesIn(failedStarts()),
                         caseName);

TEST_F(D3DInterfaceStart, AnEmptyModeListIsRefusedEverywhere) {
  backend->setDisplayModes({});
  params.displayMode = mode(800, 600);
  EXPECT_FALSE(d3d->init(params));
  EXPECT_TRUE(d3d->getDisplayModeList().empty());
  EXPECT_EQ(d3d->getBestDisplayMode(nullptr), nullptr);
  EXPECT_FALSE(d3d->createWindow());
  EXPECT_EQ(window.getHWND(), nullptr) << "no window without a size for it";
  // Confirmation is asked for here, yet a refused change must not leave a wait running.
  EXPECT_FALSE(d3d->setDisplayMode(mode(800, 600), 0, true));
  EXPECT_FALSE(params.confirmPending);
  EXPECT_TRUE(events.empty());
  EXPECT_NE(renderLog().find("no display mode"), std::string::npos);
}

TEST_F(D3DInterfaceStart, TheEntryCreatesTheWindowFromTheEnginesParameters) {
  // With no init before it, the call takes the engine's parameters and window, so the fixture's
  // own window plays no part in this test.
  ASSERT_TRUE(d3d->createWindow());
  auto* engineParams = dynamic_cast<Zelvo::D3DInitParams*>(engine().params.getDeviceParams());
  ASSERT_NE(engineParams, nullptr);
  EXPECT_EQ(d3d->getInitParams(), engineParams);
  EXPECT_NE(engine().getWindow().getHWND(), nullptr);
  // The engine's parameters wish for nothing yet (all zero): the nearest
  // mode is the smallest.
  EXPECT_EQ(engine().getWindow().getWidth(), 640);
  EXPECT_EQ(engine().getWindow().getHeight(), 480);
}

TEST_F(D3DInterfaceStart, AClearedFrameReachesTheWindow) {
  ASSERT_TRUE(start(mode(640, 480)));
  IDirect3DDevice9* device = d3d->getDevice();
  // Clearing depth and stencil succeeds only if the device has a surface with both, so the call
  // checks that as well.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                          0x00336699, 1.0f, 0),
            D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const platform::backend::NullBackend::Frame* frame =
      backend->lastFrame(platform::win32::windowIdOf(window.getHWND()));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 640);
  EXPECT_EQ(frame->height, 480);
  // The clear colour has an alpha of 0, yet the frame arrives opaque. First and last pixel
  // together show that the clear covered the whole picture.
  EXPECT_EQ(frame->pixels.front(), 0xFF336699u);
  EXPECT_EQ(frame->pixels.back(), 0xFF336699u);
}

TEST_F(D3DInterfaceStart, FlippingTheCullModeTwiceRestoresIt) {
  ASSERT_TRUE(start());
  IDirect3DDevice9* device = d3d->getDevice();
  struct Case {
    DWORD initial;
    DWORD flipped;
  };
  // With culling off there is no direction to swap, so D3DCULL_NONE must survive a flip unchanged.
  for (const Case& c : {Case{D3DCULL_CCW, D3DCULL_CW}, Case{D3DCULL_CW, D3DCULL_CCW},
                        Case{D3DCULL_NONE, D3DCULL_NONE}}) {
    device->SetRenderState(D3DRS_CULLMODE, c.initial);
    DWORD state = 0;
    d3d->flipCullMode();
    device->GetRenderState(D3DRS_CULLMODE, &state);
    EXPECT_EQ(state, c.flipped) << c.initial;
    d3d->flipCullMode();
    device->GetRenderState(D3DRS_CULLMODE, &state);
    EXPECT_EQ(state, c.initial) << c.initial;
  }
}

using D3DInterfaceLoss = DeviceTest;

TEST_F(D3DInterfaceLoss, ALostDeviceIsLeftAloneUntilItCanBeReset) {
  ASSERT_TRUE(start());
  PoolHolder holder(*d3d, events);
  IDirect3DDevice9* device = d3d->getDevice();
  ASSERT_TRUE(platform::d3d9::loseDevice(device));
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_TRUE(events.empty()) << "nothing is announced while the device cannot be reset";
  EXPECT_NE(holder.texture, nullptr) << "resources stay while the device is lost";

  // From here on the device is still not usable, but a reset is now possible.
  ASSERT_TRUE(platform::d3d9::endDeviceLoss(device));
  EXPECT_FALSE(d3d->TestCooperative()) << "the pass that resets does not draw";
  // "lost" has to come before the reset, while the holder can still free its texture, and "reset"
  // after it, when a new one can be made.
  EXPECT_EQ(events, (Events{"lost", "reset", "holder sees the device ready", "size 800x600"}));
  EXPECT_NE(holder.texture, nullptr) << "made again after the reset";
  EXPECT_TRUE(d3d->TestCooperative());
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(D3DInterfaceLoss, AFailedResetIsStillAnnouncedAndTriedAgain) {
  ASSERT_TRUE(start());
  IDirect3DDevice9* device = d3d->getDevice();
  platform::d3d9::loseDevice(device);
  platform::d3d9::endDeviceLoss(device);
  // Only one reset fails: the first call hits it, the second resets successfully but still returns
  // false, and the third finds a working device.
  platform::d3d9::failNextReset(device);
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_EQ(events, (Events{"lost", "reset", "size 800x600"}));
  EXPECT_NE(renderLog().find("Reset D3DDevice Failed HRESULT:"), std::string::npos);
  events.clear();
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_EQ(events, (Events{"lost", "reset", "size 800x600"}));
  EXPECT_TRUE(d3d->TestCooperative());
}

TEST_F(D3DInterfaceLoss, AHolderThatKeepsADefaultPoolResourceMakesTheResetFail) {
  ASSERT_TRUE(start());
  PoolHolder holder(*d3d, events);
  holder.releasesOnLoss = false;
  IDirect3DDevice9* device = d3d->getDevice();
  platform::d3d9::loseDevice(device);
  platform::d3d9::endDeviceLoss(device);
  EXPECT_FALSE(d3d->TestCooperative());
  // Each call tries the reset again and announces it in full, so the four entries appear twice.
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_EQ(events, (Events{"lost", "reset", "holder sees the reset failed", "size 800x600", "lost",
                            "reset", "holder sees the reset failed", "size 800x600"}));
  // The holder still does not release on loss, so onLost leaves the null pointer alone. With the
  // texture gone the reset succeeds, and onReset makes a new one.
  holder.release();
  events.clear();
  EXPECT_FALSE(d3d->TestCooperative());
  EXPECT_EQ(events, (Events{"lost", "reset", "holder sees the device ready", "size 800x600"}));
  EXPECT_TRUE(d3d->TestCooperative());
}

}  // namespace
}  // namespace graphics_test
