// The mouse on level objects: clicks, marking, double clicks and hovering,
// through the game's mouse handlers with a stand-in level script.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <core/XMLNode.h>
#include <game/app/Brevlund.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <input/MouseState.h>
#include <input/ZelvoAchse.h>
#include <tests/game/app/ScratchSaveFolder.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>

namespace {

using namespace std::chrono_literals;
using graphics_test::ProgramDevice;
using Names = std::vector<std::wstring>;

// Answers "CAN_DO_MOUSEDOWN" as told and records every other call as
// "Event:ACTION>PARAM_1". Installed after the game, which installs the real
// level script when it is made.
class ClickScript : public TimeManagement::TimeLevelScript {
 public:
  ClickScript() = default;
  ~ClickScript() override {
    // Clears the global pointer only while this script is still the installed one, so a script
    // that was put in its place stays. Without the reset the singleton would point to a destroyed
    // fixture member after the test.
    if (getInstance() == this) {
      setInstance(nullptr);
    }
  }
  void install() { setInstance(this); }
  ClickScript(const ClickScript&) = delete;
  ClickScript& operator=(const ClickScript&) = delete;

  // The question for consent returns before the recording, so the lists the tests expect hold
  // events and no questions. Any other event is recorded and answered with true.
  bool callEvent(const std::wstring& eventName, TimeManagement::TimeEventParams& params,
                 Zelvo::NamedObject* /*sender*/) override {
    if (eventName == L"CAN_DO_MOUSEDOWN") {
      return mouseAllowed;
    }
    // PARAM_1 is the other object taking part, if there is one: unmarking "Daneben" in favour of
    // "Oben" is heard as "Daneben:UNMARK>Oben", unmarking it for nothing as "Daneben:UNMARK".
    const TimeManagement::TimeRenderObject* other = params.getObject(L"PARAM_1");
    heard.push_back(eventName + L":" + params.getString(L"ACTION") +
                    (other ? L">" + other->getName() : L""));
    return true;
  }
  double evaluateTerm(const std::wstring&, const std::vector<double>&) override { return 0.0; }

  // Hands over the record and leaves it empty, so that an expectation sees just what happened
  // since the last take().
  Names take() { return std::exchange(heard, Names()); }

  bool mouseAllowed = true;
  Names heard;
};

// Two 100 x 100 objects at (0, 0), "Unten" first, "Oben" listed last, and
// "Daneben" at (200, 0); each names its events after itself.
std::wstring objectAt(const std::wstring& name, int x) {
  // The six events share the object's name as their EVENT_NAME. The script tells them apart by the
  // ACTION parameter, which is why "Oben" can be heard as both "Oben:CLICK" and "Oben:MARK".
  std::wstring events;
  for (const wchar_t* type : {L"ON_CLICK", L"ON_DBL_CLICK", L"ON_MARK", L"ON_UNMARK",
                              L"ON_MOUSE_ENTER", L"ON_MOUSE_LEAVE"}) {
    events += std::wstring(L"<EVENT TYPE=\"") + type + L"\" EVENT_NAME=\"" + name + L"\"/>";
  }
  return L"<RENDER_OBJECT NAME=\"" + name + L"\" SELECTABLE=\"2\"><LOCATION POSITION=\"" +
         std::to_wstring(x) + L" 0\" SIZE=\"100 100\" PARAMS=\"ABSOLUT\"/>" + events +
         L"</RENDER_OBJECT>";
}

class TimeManagementSpielMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock comes first, so that what is set up after it already runs on the time the tests
    // advance by hand.
    system_.enter(clock_);
    saveFolder_.emplace();
    Zelvo::D3DInitParams& params = ProgramDevice::params();
    // Assigning a whole new value drops what an earlier test left in the shared parameters. The
    // display mode has to follow, since the assignment would overwrite it.
    params = Zelvo::D3DInitParams(&window_);
    params.displayMode = {800, 600, 60, D3DFMT_X8R8G8B8};
    ASSERT_TRUE(ProgramDevice::d3d().init(params));
    Zelvo::XMLNode level;
    ASSERT_TRUE(level.load(L"<O><OBJEKTE>" + objectAt(L"Unten", 0) + objectAt(L"Oben", 0) +
                               objectAt(L"Daneben", 200) + L"</OBJEKTE></O>",
                           1));
    objects().load(level);
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp(). The object manager is a singleton that
    // outlives the test, so its objects must go before the device is detached.
    objects().clear();
    ProgramDevice::detach();
    saveFolder_.reset();
    system_.leave();
  }

  static TimeManagement::TimeRenderObjectManager& objects() {
    return *TimeManagement::TimeRenderObjectManager::getInstance();
  }
  static bool marked(const std::wstring& name) { return objects().findObject(name)->isMarked(); }

  // A full click at half the objects' height. x = 50 lies on both "Unten" and "Oben", 250 on
  // "Daneben", which spans 200 to 300, and 500 on nothing.
  void press(Brevlund& game, float x, Zelvo::ZelvoMouseButton button = Zelvo::MB_0) {
    mouse_.absX = x;
    mouse_.absY = 50.0f;
    game.onMouseDown(mouse_, button);
    game.onMouseUp(mouse_, button);
  }
  void move(Brevlund& game, float x) {
    mouse_.absX = x;
    mouse_.absY = 50.0f;
    game.onMouseMove(mouse_, Zelvo::ACHSE_X);
  }

  platform::win32::ManualClock clock_;
  // As a fixture member the script outlives the game, which is a local of the test body.
  ClickScript script_;

 private:
  graphics_test::HeadlessSystem system_;
  std::optional<game_app_test::ScratchSaveFolder> saveFolder_;
  Zelvo::Window window_;
  Zelvo::MouseState mouse_;
};

TEST_F(TimeManagementSpielMouseTest, ASecondClickWithinASecondIsADoubleClick) {
  Brevlund game;
  script_.install();
  struct Case {
    std::chrono::milliseconds pause;
    Names second;
  };
  // The pauses lie 100 ms to either side of the one-second limit. "Oben" is already marked at the
  // second click, so neither list holds a MARK.
  const Case cases[] = {{900ms, {L"Oben:CLICK", L"Oben:DBLCLICK"}}, {1100ms, {L"Oben:CLICK"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause.count());
    press(game, 250);  // "Daneben" marked first, so "Oben" is no longer marked
    script_.take();
    press(game, 50);
    // The old object is unmarked first, then the new one is clicked and marked. No time passes
    // between the presses on "Daneben" and "Oben", yet there is no DBLCLICK, as they hit different
    // objects.
    EXPECT_EQ(script_.take(), (Names{L"Daneben:UNMARK>Oben", L"Oben:CLICK", L"Oben:MARK>Daneben"}));
    clock_.advance(c.pause);
    // "Unten" below, marked and locked, leaves "Oben" the only object there.
    objects().findObject(L"Unten")->setMarked(true);
    objects().findObject(L"Unten")->setMarkLocked(true);
    press(game, 50);
    EXPECT_EQ(script_.take(), c.second);
    EXPECT_TRUE(marked(L"Oben"));
    // Frees "Unten" again, or the next round would start with it locked.
    objects().findObject(L"Unten")->setMarkLocked(false);
    objects().findObject(L"Unten")->setMarked(false);
  }
}

TEST_F(TimeManagementSpielMouseTest, UnmarkedObjectsArePreferredUnderThePointer) {
  Brevlund game;
  script_.install();
  press(game, 50);
  EXPECT_TRUE(marked(L"Oben"));
  script_.take();
  press(game, 50);  // "Oben" is marked: the click goes to "Unten"
  EXPECT_EQ(script_.take(), (Names{L"Oben:UNMARK>Unten", L"Unten:CLICK", L"Unten:MARK>Oben"}));
  // The second press unmarked "Oben", so it is preferred again: repeated clicks on one spot take
  // turns between the two objects.
  press(game, 50);
  EXPECT_EQ(script_.take(), (Names{L"Unten:UNMARK>Oben", L"Oben:CLICK", L"Oben:MARK>Unten"}));
}

TEST_F(TimeManagementSpielMouseTest, AnyOtherButtonUnmarksEverythingAndClicksNothing) {
  Brevlund game;
  script_.install();
  press(game, 250);
  script_.take();
  // The pointer is over "Oben", but with this button it gets neither a click nor a mark. The
  // UNMARK names no other object, since none takes over.
  press(game, 50, Zelvo::MB_1);
  EXPECT_EQ(script_.take(), (Names{L"Daneben:UNMARK"}));
  EXPECT_FALSE(marked(L"Daneben"));
  press(game, 500);  // a click on nothing changes nothing
  EXPECT_TRUE(script_.take().empty());
}

TEST_F(TimeManagementSpielMouseTest, WithoutTheScriptsConsentThePressDoesNotReachTheLevel) {
  Brevlund game;
  script_.install();
  script_.mouseAllowed = false;
  press(game, 50);
  EXPECT_TRUE(script_.take().empty());
  EXPECT_FALSE(marked(L"Oben"));
}

TEST_F(TimeManagementSpielMouseTest, MovingThePointerEntersAndLeavesObjects) {
  Brevlund game;
  script_.install();
  // Entering from empty space names no other object. The move to 260 stays on "Daneben" and adds
  // nothing to the list; the move to 50 reports the leave before the enter, each naming the other
  // object.
  move(game, 250);
  move(game, 260);
  move(game, 50);
  move(game, 500);
  EXPECT_EQ(script_.take(), (Names{L"Daneben:MOUSE_ENTER", L"Daneben:MOUSE_LEAVE>Oben",
                                   L"Oben:MOUSE_ENTER>Daneben", L"Oben:MOUSE_LEAVE"}));
}

}  // namespace
