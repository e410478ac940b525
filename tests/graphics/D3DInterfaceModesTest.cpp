/*
 * Checks how the device interface changes display modes: which requests reset the device, how a
 * change waiting for confirmation is kept or taken back, and how the work area limits a window.
 * Time and work area come from the fixture, so a test moves them by hand and then compares the
 * ordered signal list and the mode in params. start() empties that list, so it holds only what
 * happened afterwards.
 */
#include <chrono>
#include <cstdint>
#include <ostream>

#include <core/XMLNode.h>
#include <tests/graphics/DeviceFixture.h>

namespace graphics_test {
namespace {

using namespace std::chrono_literals;

// The fullscreen value goes straight to setDisplayMode: -1 keeps the present state, 0 asks for a
// window and 1 for full screen. The events must match exactly, in order and in number.
struct ModeCase {
  const char* what;
  D3DDISPLAYMODE wanted;
  int fullscreen;
  bool applied;
  Events events;
  const char* after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.what;
}

class D3DInterfaceSetMode : public DeviceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(D3DInterfaceSetMode, AppliesAModeOnlyWhenSomethingChanges) {
  const ModeCase& c = GetParam();
  ASSERT_TRUE(start(mode(800, 600)));
  EXPECT_EQ(d3d->setDisplayMode(c.wanted, c.fullscreen, false), c.applied);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(current(), c.after);
  const D3DPRESENT_PARAMETERS& present = params.presentParams;
  EXPECT_EQ(present.BackBufferWidth, params.displayMode.Width);
  EXPECT_EQ(present.BackBufferHeight, params.displayMode.Height);
  // Direct3D 9 demands a refresh rate of 0 for a windowed swap chain, so the mode's own rate may
  // appear only in full screen.
  EXPECT_EQ(present.FullScreen_RefreshRateInHz,
            present.Windowed ? 0u : params.displayMode.RefreshRate);
  if (present.Windowed) {
    EXPECT_EQ(window.getWidth(), static_cast<int>(params.displayMode.Width));
  }
}

// The first two cases wish for the running mode and differ only in -1 against 0: naming the
// windowed state is enough to cause a reset. In the last case 820x610 lies nearest to 800x600,
// which the list offers at 60 and 75 Hz, and the wished rate selects 75.
INSTANTIATE_TEST_SUITE_P(
    Cases, D3DInterfaceSetMode,
    ::testing::Values(ModeCase{"SameModeKeepingTheWindowedState",
                               mode(800, 600),
                               -1,
                               false,
                               {},
                               "800x600 32 bit 60 Hz"},
                      ModeCase{"SameModeAskingForWindowed",
                               mode(800, 600),
                               0,
                               true,
                               {"lost", "reset", "size 800x600", "mode 800x600"},
                               "800x600 32 bit 60 Hz"},
                      ModeCase{"AnotherMode",
                               mode(1024, 768),
                               -1,
                               true,
                               {"lost", "reset", "size 1024x768", "mode 1024x768"},
                               "1024x768 32 bit 60 Hz"},
                      ModeCase{"SameModeInFullScreen",
                               mode(800, 600),
                               1,
                               true,
                               {"lost", "reset", "size 800x600", "mode 800x600"},
                               "800x600 32 bit 60 Hz full screen"},
                      ModeCase{"AWishBetweenModesTakesTheNearest",
                               mode(820, 610, 75),
                               -1,
                               true,
                               {"lost", "reset", "size 800x600", "mode 800x600"},
                               "800x600 32 bit 75 Hz"}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.what); });

// The wait for confirmation starts at the given tick count and runs for ten
// seconds; the 32-bit tick count wraps at 2^32 ms.
class D3DInterfaceConfirmation : public DeviceTest,
                                 public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  // The clock is set before the mode change, so the wait begins exactly at the parameter's tick
  // count. The test body then starts in 1024x768 full screen with the question asked and an empty
  // event list.
  void SetUp() override {
    DeviceTest::SetUp();
    clock.set(std::chrono::milliseconds(GetParam()));
    ASSERT_TRUE(start(mode(800, 600)));
    ASSERT_TRUE(d3d->setDisplayMode(mode(1024, 768), 1, true));
    ASSERT_EQ(events.back(), "ask");
    events.clear();
  }

  // Clears the events first, so a caller has to check its own before this. Twenty seconds is past
  // any ten-second wait, so a wait left over would show up as a signal from the update or from one
  // of the two answers.
  void expectNothingPending() {
    events.clear();
    clock.advance(20s);
    d3d->updateModeConfirmation();
    d3d->confirmDisplayMode(true);
    d3d->confirmDisplayMode(false);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(params.confirmPending);
  }
};

TEST_P(D3DInterfaceConfirmation, AnUnansweredChangeRevertsAfterTenSeconds) {
  Events countdown;
  // Eleven updates run, at 0 to 10 seconds. At exactly 10 seconds the countdown reports 0 and the
  // new mode still stands.
  for (int second = 10; second >= 0; --second) {
    d3d->updateModeConfirmation();
    countdown.push_back("seconds " + std::to_string(second));
    clock.advance(1s);
  }
  EXPECT_EQ(events, countdown) << "counted down from 10 to 0, never reverted early";
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz full screen");
  events.clear();
  // One millisecond past the full wait is the first moment that may revert. The loop left the
  // clock at 11 seconds, so this moves it back. The sum is made in the wider chrono type and may
  // pass 2^32 here.
  clock.set(std::chrono::milliseconds(GetParam()) + 10001ms);
  d3d->updateModeConfirmation();
  EXPECT_EQ(events, (Events{"lost", "reset", "size 800x600", "mode 800x600", "reverted"}));
  EXPECT_EQ(current(), "800x600 32 bit 60 Hz");
  expectNothingPending();
}

TEST_P(D3DInterfaceConfirmation, AConfirmedChangeStays) {
  clock.advance(4s);
  d3d->confirmDisplayMode(true);
  // Keeping the mode causes no reset, since the device already runs in it.
  EXPECT_EQ(events, Events{"kept"});
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz full screen");
  expectNothingPending();
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz full screen");
}

// Gives the same signals as a timeout, though six seconds of the wait remain.
TEST_P(D3DInterfaceConfirmation, ARefusedChangeRevertsAtOnce) {
  clock.advance(4s);
  d3d->confirmDisplayMode(false);
  EXPECT_EQ(events, (Events{"lost", "reset", "size 800x600", "mode 800x600", "reverted"}));
  EXPECT_EQ(current(), "800x600 32 bit 60 Hz");
  expectNothingPending();
}

// The device runs in 1024x768 full screen at this point, yet the saved node must carry 800 and
// windowed: an unconfirmed mode does not get into the settings.
TEST_P(D3DInterfaceConfirmation, SavingWhileWaitingWritesTheModeFromBefore) {
  Zelvo::XMLNode node(L"D3DINITPARAMS");
  params.save(&node);
  EXPECT_EQ(node.getChild(L"DISP_MODE")->getAttribute(L"RES_X")->getValue(), L"800");
  EXPECT_EQ(node.getChild(L"PRESENTER_PARAMS")->getAttribute(L"FULLSCREEN")->getValue(), L"0");
}

// The second start lies 3001 ms before the wrap, so the tick count passes zero during the wait.
// Four seconds in, it reads 999, and only an unsigned 32-bit difference from the start still gives
// 4000.
INSTANTIATE_TEST_SUITE_P(StartTicks, D3DInterfaceConfirmation,
                         ::testing::Values(0u, 0xFFFFFFFFu - 3000u));

using D3DInterfaceModes = DeviceTest;

TEST_F(D3DInterfaceModes, ASecondChangeRestartsTheWait) {
  ASSERT_TRUE(start(mode(800, 600)));
  d3d->setDisplayMode(mode(1024, 768), -1, true);
  clock.advance(8s);
  d3d->setDisplayMode(mode(1280, 1024), -1, true);
  clock.advance(8s);
  events.clear();
  d3d->updateModeConfirmation();
  // Sixteen seconds after the first change its wait would be over; counted from the second change,
  // 10 - 8 = 2 seconds remain.
  EXPECT_EQ(events, Events{"seconds 2"});
  d3d->confirmDisplayMode(false);
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz") << "back to the mode before the second change";
}

TEST_F(D3DInterfaceModes, AWindowStaysInsideTheWorkArea) {
  // The interface measures the work area when it is made, so the area has to be set first and the
  // interface from SetUp replaced.
  setWorkArea(1000, 700);
  makeInterface();
  params.autoDegrade = true;
  ASSERT_TRUE(start(mode(1280, 1024)));
  EXPECT_EQ(current(), "800x600 32 bit 60 Hz");
  EXPECT_EQ(params.maxResX, 1000u);
  EXPECT_EQ(params.maxResY, 700u);

  // The wish is cut down to 800x600, which already runs, so nothing is applied and the call
  // returns false. The signal still reports that the wish was reduced.
  EXPECT_FALSE(d3d->setDisplayMode(mode(1280, 1024), -1, false));
  EXPECT_EQ(events, Events{"degraded"}) << "the wish did not fit the work area";
  events.clear();
  EXPECT_TRUE(d3d->setDisplayMode(mode(1280, 1024), 1, false));
  EXPECT_EQ(current(), "1280x1024 32 bit 60 Hz full screen") << "full screen has no limit";
  EXPECT_EQ(events, (Events{"lost", "reset", "size 1280x1024", "mode 1280x1024"}));
}

TEST_F(D3DInterfaceModes, ADisplayChangeDegradesAWindowThatNoLongerFits) {
  params.autoDegrade = true;
  params.autoDegradeApply = true;
  ASSERT_TRUE(start(mode(1280, 1024)));
  ASSERT_EQ(current(), "1280x1024 32 bit 60 Hz");
  // 1280x1024 no longer fits into 1100x900; the largest listed mode that does is 1024x768.
  setWorkArea(1100, 900);
  emitDisplayChange();
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz");
  EXPECT_EQ(events, (Events{"lost", "reset", "size 1024x768", "mode 1024x768", "degraded"}));

  events.clear();
  params.autoDegradeApply = false;
  setWorkArea(700, 600);
  emitDisplayChange();
  EXPECT_TRUE(events.empty()) << "without apply only the limit follows";
  EXPECT_EQ(params.maxResX, 700u);
  EXPECT_EQ(params.maxResY, 600u);
}

// Emits a display change from inside the lost signal, so it arrives in the middle of a mode
// switch. The slot is public because the test class derived from this one takes its address
// through the base name, which protected access would forbid.
class D3DInterfaceDisplayChange : public DeviceTest {
 public:
  void onLostAnnounceChange() { emitDisplayChange(); }
};

TEST_F(D3DInterfaceDisplayChange, IsIgnoredWhileTheModeSwitches) {
  params.autoDegrade = true;
  params.autoDegradeApply = true;
  ASSERT_TRUE(start(mode(1280, 1024)));
  d3d->deviceLost.connect(this, &D3DInterfaceDisplayChange::onLostAnnounceChange);
  // Only 640x480 would fit this area, so a display change that was acted upon would show as a
  // smaller mode and a "degraded" entry.
  setWorkArea(700, 600);
  ASSERT_TRUE(d3d->setDisplayMode(mode(1024, 768), -1, false));
  EXPECT_EQ(events, (Events{"lost", "reset", "size 1024x768", "mode 1024x768"}));
  EXPECT_EQ(current(), "1024x768 32 bit 60 Hz");
}

// The first argument turns the feature on, the second lets it change the running mode. With both
// set, 1280x1024 drops to 800x600, the largest listed mode inside 900x650, without waiting for a
// display change.
TEST_F(D3DInterfaceModes, TurningAutoDegradeOnAppliesTheWorkAreaAtOnce) {
  ASSERT_TRUE(start(mode(1280, 1024)));
  setWorkArea(900, 650);
  d3d->setAutoDegrade(true, false);
  EXPECT_TRUE(events.empty()) << "without apply nothing happens yet";
  d3d->setAutoDegrade(true, true);
  EXPECT_EQ(current(), "800x600 32 bit 60 Hz");
  EXPECT_EQ(params.maxResX, 900u);
  EXPECT_EQ(params.maxResY, 650u);
}

}  // namespace
}  // namespace graphics_test
