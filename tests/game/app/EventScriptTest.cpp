#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <game/app/EventScript.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Windows.h>
#include <tests/core/LogFolder.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>
#include <tests/gui/GUIMenuTestSupport.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

using Kind = platform::backend::BackendEvent::Kind;

TEST(EventScript, ReadsOneEventPerLineInStepOrder) {
  const std::vector<TimeManagement::EventScript::Event> events = TimeManagement::EventScript::parse(
      "# a user closes the window after typing\n"
      "\n"
      "40 close\n"
      "10 keydown 30\r\n"
      "12 keyup 30\n"
      "12 keydown 300\n"
      "0 close\n"
      "soon close\n"
      "15 wave\n");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].step, 10);
  EXPECT_EQ(events[0].event.kind, Kind::KeyDown);
  EXPECT_EQ(events[0].event.key, 30);
  EXPECT_EQ(events[1].step, 12);
  EXPECT_EQ(events[1].event.kind, Kind::KeyUp);
  EXPECT_EQ(events[2].step, 40);
  EXPECT_EQ(events[2].event.kind, Kind::CloseRequested);
}

TEST(EventScript, ReadsAKeyboardSwitchWithItsLanguage) {
  const std::vector<TimeManagement::EventScript::Event> events =
      TimeManagement::EventScript::parse("8 keyboard de\n9 keyboard\n");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].action, TimeManagement::EventScript::Event::Action::Keyboard);
  EXPECT_EQ(events[0].event.kind, Kind::KeymapChanged);
  EXPECT_EQ(events[0].target, "de");
}

TEST(EventScript, ReadsWhatATestWantsToSee) {
  using Action = TimeManagement::EventScript::Event::Action;
  const std::vector<TimeManagement::EventScript::Event> events = TimeManagement::EventScript::parse(
      "20 menu /tmp/menu.txt\n"
      "10 capture frame.ppm\n"
      "30 capture\n"
      "40 counter SCORE score.txt\n"
      "41 counter SCORE\n"
      "45 text AW_Text won.txt\n"
      "46 text AW_Text\n"
      "1 fixedstep 12.5\n"
      "2 fixedstep 0\n"
      "3 fixedstep\n"
      "4 hold\n"
      "5 resume\n"
      "6 seed 7\n"
      "7 seed\n"
      "50 listen end.f32 AUSWERTUNGMENU_WIN\n"
      "51 listen\n"
      "52 listen all.f32\n");
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].action, Action::FixedStep);
  EXPECT_DOUBLE_EQ(events[0].milliseconds, 12.5);
  EXPECT_EQ(events[1].action, Action::Hold);
  EXPECT_EQ(events[1].step, 4);
  EXPECT_EQ(events[2].action, Action::Resume);
  EXPECT_EQ(events[3].action, Action::Seed);
  EXPECT_EQ(events[3].seed, 7u);
  EXPECT_EQ(events[4].action, Action::Capture);
  EXPECT_EQ(events[4].file, "frame.ppm");
  EXPECT_EQ(events[5].action, Action::Menu);
  EXPECT_EQ(events[5].step, 20);
  EXPECT_EQ(events[5].file, "/tmp/menu.txt");
  EXPECT_EQ(events[6].action, Action::Counter);
  EXPECT_EQ(events[6].target, "SCORE");
  EXPECT_EQ(events[6].file, "score.txt");
  EXPECT_EQ(events[7].action, Action::Text);
  EXPECT_EQ(events[7].target, "AW_Text");
  EXPECT_EQ(events[7].file, "won.txt");
  EXPECT_EQ(events[8].action, Action::Listen);
  EXPECT_EQ(events[8].file, "end.f32");
  EXPECT_EQ(events[8].target, "AUSWERTUNGMENU_WIN");
  EXPECT_EQ(events[9].file, "all.f32");
  EXPECT_EQ(events[9].target, "");
}

TEST(EventScript, ReadsMouseCommandsByWindowNameOrPoint) {
  using Action = TimeManagement::EventScript::Event::Action;
  const std::vector<TimeManagement::EventScript::Event> events = TimeManagement::EventScript::parse(
      "5 wait OPTIONENMENU\n"
      "10 click H_Optionen\n"
      "11 move 300 -20\n"
      "12 click P_ProfilNameVorlage#2\n"
      "13 move 300\n"
      "14 click\n"
      "15 wait\n"
      "16 drag MusicSlider_Knob -120 0\n"
      "17 drag MusicSlider_Knob -120\n"
      "18 drag 400 300 80 -5\n"
      "19 drag 400 300 80\n"
      "20 wheel -2\n"
      "21 wheel 0\n"
      "22 wheel\n");
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].action, Action::Wait);
  EXPECT_EQ(events[0].target, "OPTIONENMENU");
  EXPECT_EQ(events[1].action, Action::Click);
  EXPECT_EQ(events[1].target, "H_Optionen");
  EXPECT_EQ(events[2].action, Action::Move);
  EXPECT_EQ(events[2].target, "");
  EXPECT_EQ(events[2].event.x, 300);
  EXPECT_EQ(events[2].event.y, -20);
  EXPECT_EQ(events[3].target, "P_ProfilNameVorlage#2");
  // A lone number names a window of that name.
  EXPECT_EQ(events[4].target, "300");
  EXPECT_EQ(events[5].action, Action::Drag);
  EXPECT_EQ(events[5].target, "MusicSlider_Knob");
  EXPECT_EQ(events[5].event.x, -120);
  EXPECT_EQ(events[5].event.y, 0);
  EXPECT_EQ(events[6].action, Action::Drag);
  EXPECT_EQ(events[6].target, "");
  EXPECT_EQ(events[6].fromX, 400);
  EXPECT_EQ(events[6].fromY, 300);
  EXPECT_EQ(events[6].event.x, 80);
  EXPECT_EQ(events[6].event.y, -5);
  EXPECT_EQ(events[7].action, Action::Wheel);
  EXPECT_EQ(events[7].event.kind, Kind::MouseWheel);
  EXPECT_EQ(events[7].event.wheel, -2);
}

TEST(EventScript, SkippedLinesReachTheLogAsTheirCharacters) {
  testing_support::LogFolder logs;
  EXPECT_TRUE(TimeManagement::EventScript::parse("15 w\xC3\xB6lbe \xE2\x82\xAC\n").empty());
  EXPECT_NE(logs.log("logfile.log").find("EventScript: skipped \"15 w\xC3\xB6lbe \xE2\x82\xAC\""),
            std::string::npos);
}

// Under load one pass of the main loop runs several updates; the events of
// a step wait until the program has taken them, and the steps after it do
// not count meanwhile, so a press never arrives in one batch with the move
// before it.
TEST(EventScript, LaterStepsWaitUntilTheProgramTookTheEventsBefore) {
  struct Counter : platform::backend::EventSink {
    void onBackendEvent(const platform::backend::BackendEvent&) override { ++count; }
    int count = 0;
  };
  Zelvo::ZelvoEngine& engine = graphics_test::engine();
  auto& backend = dynamic_cast<platform::backend::NullBackend&>(platform::backend::current());
  Counter discard;
  backend.pumpEvents(discard);
  TimeManagement::EventScript script(engine, backend, Zelvo::DirectInputInterface::getInputState(),
                                     TimeManagement::EventScript::parse("1 keydown 30\n"
                                                                        "2 keyup 30\n"
                                                                        "3 keydown 31\n"));
  const int taken[] = {1, 1, 1};  // one event per pass, however many updates it runs
  for (const int expected : taken) {
    for (int update = 0; update < 4; ++update) {
      engine.update.emit();
    }
    Counter pass;
    backend.pumpEvents(pass);
    EXPECT_EQ(pass.count, expected);
  }
}

class EventScriptMenuTest : public gui_test::MenuTest {};

// A menu fading in is the current one from the start, but its buttons take
// clicks only from half-way: a script waiting for it holds until then, so
// that a busy machine's quick updates do not bring its next click too soon.
TEST_F(EventScriptMenuTest, AWaitHoldsUntilTheMenuFadingInTakesClicks) {
  struct Discard : platform::backend::EventSink {
    void onBackendEvent(const platform::backend::BackendEvent&) override {}
  };
  Zelvo::ZelvoEngine& engine = graphics_test::engine();
  auto& backend = dynamic_cast<platform::backend::NullBackend&>(platform::backend::current());
  Discard discard;
  backend.pumpEvents(discard);
  load(gui_test::guiFile(gui_test::goalWindow(L"W")));
  loadMenus(L"<GUIMENU NAME=\"M\">" + gui_test::list(L"LINKED_GUI_WINDOWS", {L"W"}) +
            L"</GUIMENU>");
  ASSERT_TRUE(manager().activateMenu(L"M", 1.0));  // a fade of one second
  TimeManagement::EventScript script(engine, backend, Zelvo::DirectInputInterface::getInputState(),
                                     TimeManagement::EventScript::parse("1 wait M\n1 move 5 5\n"));
  const double fadedSeconds[] = {0.0, 0.25, 0.49, 0.5};
  double faded = 0.0;
  for (const double seconds : fadedSeconds) {
    find(L"W")->update(seconds - faded);
    faded = seconds;
    engine.update.emit();
    EXPECT_EQ(manager().getCurrentMenu(), menu(L"M"));
    EXPECT_EQ(menu(L"M")->takesClicks(), seconds >= 0.5) << seconds << " s faded in";
    EXPECT_EQ(backend.hasPendingEvents(), seconds >= 0.5) << seconds << " s faded in";
  }
  backend.pumpEvents(discard);
}

// The program's keyboard on the headless platform as the game sets it up:
// polled after every update, but read at most every 10 ms of the wall
// clock; its repeat after 500 ms, then every 100 ms; on a manual clock.
class PolledKeyboard {
 public:
  PolledKeyboard() : headless_(&clock_) {
    window_.setSize(640, 480, false);
    EXPECT_TRUE(window_.createWindow());
    SetFocus(window_.getHWND());
    EXPECT_TRUE(graphics_test::ProgramDevice::start(window_));
    settings_.bufferedKeyboard = true;
    settings_.keyboardPollInterval = 10;
    settings_.keyRepeatDelay = 500;
    settings_.keyRepeatInterval = 100;
    EXPECT_TRUE(input_.init(&settings_));
    input_.inputState().keyboard.keyTyped.connect(&typed_, &Typed::onTyped);
  }
  ~PolledKeyboard() {
    graphics_test::engine().getPerfTimer().setFixedStep(0.0);
    graphics_test::ProgramDevice::detach();
  }
  PolledKeyboard(const PolledKeyboard&) = delete;
  PolledKeyboard& operator=(const PolledKeyboard&) = delete;

  // How often the key was typed while a script with steps of 10 ms held it
  // for `steps` steps that took `wallMs` each.
  int typedWhileHeld(int steps, int wallMs) {
    TimeManagement::EventScript script(
        graphics_test::engine(), headless_.backend(), input_.inputState(),
        TimeManagement::EventScript::parse("1 fixedstep 10\n1 keydown 30\n" +
                                           std::to_string(steps + 1) + " keyup 30\n"));
    for (int step = 0; step < steps + 3; ++step) {
      clock_.advance(std::chrono::milliseconds(wallMs));
      graphics_test::engine().update.emit();
      input_.update();
    }
    return typed_.count;
  }

  // After each update of a script that presses a key at steps 1 and 3 and
  // lets it go at steps 2 and 4, whether the program has it down ('v') or
  // up ('^'), the updates `wallMs` apart.
  std::string keyAfterEachUpdate(int wallMs) {
    TimeManagement::EventScript script(
        graphics_test::engine(), headless_.backend(), input_.inputState(),
        TimeManagement::EventScript::parse("1 keydown 30\n2 keyup 30\n3 keydown 30\n4 keyup 30\n"));
    std::string seen;
    for (int update = 0; update < 4; ++update) {
      clock_.advance(std::chrono::milliseconds(wallMs));
      graphics_test::engine().update.emit();
      input_.update();
      seen += (input_.inputState().keyboard.keys[30] & 0x80) != 0 ? 'v' : '^';
    }
    return seen;
  }

 private:
  struct Typed : sigslot::has_slots<> {
    void onTyped(Zelvo::KeyState&, const unsigned char&) { ++count; }
    int count = 0;
  };

  platform::win32::ManualClock clock_{std::chrono::seconds(1000)};
  testing_support::HeadlessPlatform headless_;
  Zelvo::Window window_;
  Zelvo::DInputInitParams settings_{&window_};
  Zelvo::DirectInputInterface input_;
  Typed typed_;
};

// A key the script holds is typed again by the keyboard's repeat once it
// was held the repeat delay of the script's time, then every interval,
// whatever the wall clock says: two steps of a busy machine type a key
// once, many quick steps repeat it.
TEST(EventScript, AHeldKeyRepeatsOnTheScriptsStepsNotOnTheWallClock) {
  graphics_test::engine();
  struct Case {
    const char* what;
    int steps;
    int wallMs;  // per step
    int typed;
  };
  const Case cases[] = {{"two steps of a busy machine", 2, 600, 1},
                        {"a step short of the delay", 50, 1, 1},
                        {"the delay", 51, 1, 2},
                        {"the delay and an interval", 61, 1, 3}};
  for (const Case& c : cases) {
    PolledKeyboard keyboard;
    EXPECT_EQ(keyboard.typedWhileHeld(c.steps, c.wallMs), c.typed) << c.what;
  }
}

// A busy machine catches up with updates that follow each other within a
// millisecond, sooner than the input poll's interval: each step's key still
// reaches the program in that step's update, never with a later step's.
TEST(EventScript, EachStepsKeyReachesTheProgramInItsOwnUpdateHoweverCloseTheUpdates) {
  graphics_test::engine();
  for (const int wallMs : {1, 16, 600}) {
    PolledKeyboard keyboard;
    EXPECT_EQ(keyboard.keyAfterEachUpdate(wallMs), "v^v^") << wallMs << " ms per update";
  }
}

}  // namespace
