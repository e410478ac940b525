#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include <core/TextManager.h>
#include <core/Window.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/app/Brevlund.h>
#include <game/app/ScreenPixel.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <game/script/TimeGUIManager.h>
#include <graphics/D3DInterface.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/crt/Rand.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/Windows.h>
#include <tests/game/app/ScratchSaveFolder.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>

namespace {

using namespace std::chrono_literals;
using graphics_test::engine;
using graphics_test::ProgramDevice;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The program's device, which each test starts windowed at 800 x 600, on a
// fresh headless window system, with time standing still until the test
// moves it.
class TimeManagementSpielTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &system_.enter(clock_);
    saveFolder_.emplace();
  }

  void TearDown() override {
    ProgramDevice::detach();
    saveFolder_.reset();
    system_.leave();
  }

  bool startDevice(bool depthBuffer = true) {
    Zelvo::D3DInitParams& params = ProgramDevice::params();
    params = Zelvo::D3DInitParams(&window_);
    params.displayMode = {800, 600, 60, D3DFMT_X8R8G8B8};
    params.presentParams.EnableAutoDepthStencil = depthBuffer ? TRUE : FALSE;
    return ProgramDevice::d3d().init(params);
  }

  IDirect3DDevice9* device() const { return ProgramDevice::d3d().getDevice(); }

  const platform::backend::NullBackend::Frame* lastFrame() const {
    return backend_->lastFrame(platform::win32::windowIdOf(window_.getHWND()));
  }
  int framesPresented() const {
    const platform::backend::NullBackend::Frame* frame = lastFrame();
    return frame ? frame->presentCount : 0;
  }

  // Paints the back buffer black and shows it, so that a frame of the game
  // shows only what the game itself drew.
  void presentBlack() {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device()->Present(nullptr, nullptr, nullptr, nullptr);
  }

  platform::backend::NullBackend* backend_ = nullptr;
  platform::win32::ManualClock clock_;
  Zelvo::Window window_;

 private:
  graphics_test::HeadlessSystem system_;
  std::optional<game_app_test::ScratchSaveFolder> saveFolder_;
};

TEST_F(TimeManagementSpielTest, EachRenderStepPresentsOneFrameClearedToWhite) {
  for (const bool depthBuffer : {true, false}) {
    SCOPED_TRACE(depthBuffer ? "with a depth buffer" : "without a depth buffer");
    ASSERT_TRUE(startDevice(depthBuffer));
    presentBlack();
    const int before = framesPresented();
    Brevlund game;
    engine().render.emit();
    const platform::backend::NullBackend::Frame* frame = lastFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->presentCount, before + 1);
    EXPECT_EQ(frame->width, 800);
    EXPECT_EQ(frame->height, 600);
    EXPECT_TRUE(std::all_of(frame->pixels.begin(), frame->pixels.end(),
                            [](std::uint32_t pixel) { return pixel == kWhite; }));
  }
}

TEST_F(TimeManagementSpielTest, PresentsNothingWhileTheDeviceCannotBeDrawnTo) {
  ASSERT_TRUE(startDevice());
  Brevlund game;
  engine().render.emit();
  ASSERT_EQ(framesPresented(), 1);

  platform::d3d9::loseDevice(device());
  engine().render.emit();
  EXPECT_EQ(framesPresented(), 1) << "lost";
  platform::d3d9::endDeviceLoss(device());
  engine().render.emit();
  EXPECT_EQ(framesPresented(), 1) << "reset in this step";
  engine().render.emit();
  EXPECT_EQ(framesPresented(), 2) << "usable again";
}

TEST_F(TimeManagementSpielTest, LetsGoOfTheEngineWhenDestroyed) {
  ASSERT_TRUE(startDevice());
  { Brevlund game; }
  engine().render.emit();
  engine().update.emit();
  engine().activation.emit(true);
  EXPECT_EQ(framesPresented(), 0);
}

TEST_F(TimeManagementSpielTest, TimeSpentInactiveDoesNotBecomeOneStep) {
  ASSERT_TRUE(startDevice());
  Brevlund game;
  Zelvo::PerfTimer& gameClock = engine().getPerfTimer();
  gameClock.update();
  clock_.advance(1s);
  gameClock.update();
  const double lastStep = gameClock.getRealDeltaTime();
  ASSERT_EQ(lastStep, 1.0);

  engine().activation.emit(false);
  EXPECT_EQ(gameClock.getRealDeltaTime(), lastStep) << "going inactive leaves the clock alone";
  clock_.advance(5s);
  engine().activation.emit(true);
  EXPECT_EQ(gameClock.getRealDeltaTime(), 0.0);
}

// Every reading moves time on a little, as a real pass through the main loop
// takes time; sleeping moves it on by the time asked for.
class SteppingClock final : public platform::win32::Clock {
 public:
  std::chrono::nanoseconds now() override { return now_ += 100us; }
  void sleep(std::chrono::milliseconds duration) override { now_ += duration; }

 private:
  std::chrono::nanoseconds now_{0};
};

class StepCounter : public sigslot::has_slots<> {
 public:
  explicit StepCounter(std::chrono::nanoseconds runFor) : end_(runFor) {
    engine().update.connect(this, &StepCounter::onUpdate);
    engine().render.connect(this, &StepCounter::onRender);
  }
  int updates = 0;
  int renders = 0;

 private:
  void onUpdate() {
    if (++updates > 1 && platform::win32::clock().now() >= end_) {
      engine().quit(0);
    }
  }
  void onRender() { ++renders; }
  std::chrono::nanoseconds end_;
};

TEST_F(TimeManagementSpielTest, InTheMainLoopUpdatesSixtyAndPresentsThirtyFramesASecond) {
  ASSERT_TRUE(startDevice());
  SteppingClock stepping;
  platform::win32::setClock(&stepping);
  Brevlund game;
  StepCounter steps(1s);
  EXPECT_EQ(engine().run(), 0);
  EXPECT_NEAR(steps.updates, 60, 1);
  EXPECT_NEAR(steps.renders, 30, 1);
  EXPECT_EQ(framesPresented(), steps.renders);
  platform::win32::setClock(&clock_);
}

// One update step of the game `step` after the last one.
void stepGame(platform::win32::ManualClock& clock, std::chrono::microseconds step) {
  clock.advance(step);
  engine().getPerfTimer().update();
  engine().update.emit();
}

// Dot time collected over a stall is cut to less than five intervals before
// dots are made: 10.15 s leave 0.15 s, four and a half intervals of 1/30 s.
// Each dot then lives 0.6 to 1.5 s and is gone after that.
TEST_F(TimeManagementSpielTest, AfterAStallOneFrameMakesAtMostFourDotsThatFadeWithinTheirLife) {
  ASSERT_TRUE(startDevice());
  Brevlund game;
  engine().getPerfTimer().update();
  stepGame(clock_, 10150ms);
  engine().render.emit();
  ASSERT_EQ(game.getDotCount(), 4u);

  engine().render.emit();
  EXPECT_EQ(game.getDotCount(), 4u) << "the stall is made up for once";
  for (auto lived = 0us; lived < 580ms; lived += 20ms) {
    stepGame(clock_, 20ms);
  }
  EXPECT_EQ(game.getDotCount(), 4u) << "no dot ends before 0.6 s";
  for (auto lived = 580ms; lived < 1520ms; lived += 20ms) {
    stepGame(clock_, 20ms);
  }
  EXPECT_EQ(game.getDotCount(), 0u) << "every dot ends by 1.5 s";
}

// The trail falls also from a resting pointer: one dot every interval of
// 1/30 s, each made with nine draws of the game's generator (its speed's x
// and y, then the dot's colour shifts, its growing and shrinking times, its
// size and its turning speed), so the generator stands nine draws on per
// dot.
TEST_F(TimeManagementSpielTest, APointerAtRestMakesADotEveryIntervalWithNineDrawsEach) {
  ASSERT_TRUE(startDevice());
  Brevlund game;
  Zelvo::MouseState& mouse = Zelvo::DirectInputInterface::getInputState().mouse;
  mouse.absX = 300;
  mouse.absY = 200;
  engine().getPerfTimer().update();
  platform::crt::srand(1);
  for (int frame = 0; frame < 25; ++frame) {  // half a second at rest
    stepGame(clock_, 20ms);
    engine().render.emit();
  }
  // 0.5 s hold 15 intervals; the dot time's rounding may leave the last one
  // for the next frame. No dot lives shorter than 0.6 s.
  const std::size_t dots = game.getDotCount();
  EXPECT_GE(dots, 14u);
  EXPECT_LE(dots, 15u);
  const int next = platform::crt::rand();
  platform::crt::srand(1);
  for (std::size_t draw = 0; draw < 9 * dots; ++draw) {
    platform::crt::rand();
  }
  EXPECT_EQ(platform::crt::rand(), next) << dots << " dots";
}

// The trail's colour comes from the pixel under the pointer, read back from
// the frame: each quarter of a frame cleared in four colours reads as its
// own, at its corners and next to the middle, byte for byte; without its
// surfaces (a lost device) nothing is read.
TEST_F(TimeManagementSpielTest, TheScreenPixelReadsTheFrameUnderThePoint) {
  ASSERT_TRUE(startDevice());
  struct Quarter {
    D3DRECT area;
    D3DCOLOR colour;
  };
  const Quarter quarters[] = {{{0, 0, 400, 300}, 0xFF102030},
                              {{400, 0, 800, 300}, 0xFFC08040},
                              {{0, 300, 400, 600}, 0xFF00FF7F},
                              {{400, 300, 800, 600}, 0xFF8000FF}};
  for (const Quarter& q : quarters) {
    ASSERT_EQ(device()->Clear(1, &q.area, D3DCLEAR_TARGET, q.colour, 1.0f, 0), D3D_OK);
  }
  TimeManagement::ScreenPixel pixel(ProgramDevice::d3d());
  pixel.create();
  for (const Quarter& q : quarters) {
    for (const LONG x : {q.area.x1, q.area.x2 - 1}) {
      for (const LONG y : {q.area.y1, q.area.y2 - 1}) {
        const std::optional<D3DXCOLOR> read = pixel.read(x, y);
        ASSERT_TRUE(read) << x << ", " << y;
        EXPECT_EQ(static_cast<D3DCOLOR>(*read) & 0x00FFFFFFu, q.colour & 0x00FFFFFFu)
            << x << ", " << y;
      }
    }
  }
  pixel.destroy();
  EXPECT_FALSE(pixel.read(10, 10));
}

// The HUD runs on the real step: a paused game clock stops the level, not
// the counters shown.
TEST_F(TimeManagementSpielTest, TheHudShowsCounterChangesWhileTheGameClockIsPaused) {
  ASSERT_TRUE(startDevice());
  Brevlund game;
  const auto parse = [](const std::wstring& text) {
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.load(text, 1));
    return node;
  };
  Zelvo::XMLNode texts = parse(
      L"<TEXTE DEF_LANGUAGE=\"EN\"><TEXT NAME=\"HUD_GAME_SCORE\" LANG=\"EN\"> \"|%.0f points|\""
      L"</TEXT></TEXTE>");
  engine().getTextManager().load(&texts);
  Zelvo::GUISystem::getInstance()->load(
      parse(L"<GUI><WINDOW NAME=\"HUD_GameScore\" TYPE=\"LABEL\"/></GUI>"));
  TimeManagement::TimeCounterManager& counters = *TimeManagement::TimeCounterManager::getInstance();
  counters.load(parse(L"<C><COUNTER NAME=\"SCORE\" STARTVALUE=\"42\"/></C>"));
  counters.initAll();
  TimeManagement::TimeGUIManager& hud = *TimeManagement::TimeGUIManager::getInstance();
  hud.load(
      parse(L"<T><GUI NAME=\"Score\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_GameScore\""
            L" TEXT_ID=\"HUD_GAME_SCORE\"><COUNTER COUNTER=\"SCORE\"/></GUI></T>"));
  hud.bindAll();
  auto& label = dynamic_cast<Zelvo::GUILabel&>(
      *Zelvo::GUISystem::getInstance()->findWindow(L"HUD_GameScore"));

  engine().getPerfTimer().setPause(0, true);
  stepGame(clock_, 20ms);
  EXPECT_EQ(label.getText(), L"42 points");
  counters.findCounter(L"SCORE")->addValue(8.0f);
  stepGame(clock_, 20ms);
  EXPECT_EQ(label.getText(), L"50 points");

  engine().getPerfTimer().setPause(0, false);
  hud.clear();
  counters.clear();
  Zelvo::GUISystem::getInstance()->clear();
}

}  // namespace
