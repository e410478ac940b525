// The game's side of the level script: a level's events come and go with
// the level, the counters' events reach the script, and the script's
// unlocks and level loads reach the game.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeLevelHost.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventManager.h>
#include <platform/win32/FileSystem.h>
#include <tests/support/WorkFolder.h>

namespace {

using TimeManagement::TimeEventManager;
using TimeManagement::TimeLevelLoader;
using TimeManagement::TimeUnlockClassManager;
using Names = std::vector<std::wstring>;

// The loader's level and the unlock classes are process-wide, so both are emptied before and after
// a test. The level files are written below the work folder at the paths under which the loader's
// shared instance looks for them. The host is declared after the folder and so is destroyed before
// it.
class TimeLevelHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeLevelLoader::clearLevel();
    unlocks().clear();
  }
  void TearDown() override {
    TimeLevelLoader::clearLevel();
    unlocks().clear();
  }

  static TimeUnlockClassManager& unlocks() { return *TimeUnlockClassManager::getInstance(); }
  void write(const std::string& relative, const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    std::filesystem::create_directories((folder_ / relative).parent_path());
    ASSERT_TRUE(node.save(platform::win32::toWindowsPath(folder_ / relative), true));
  }
  static bool unlocked(const std::wstring& name) {
    // The class is looked up with false and may come back null. That counts as not unlocked, so a
    // test can ask before an event has made the class.
    const TimeManagement::TimeUnlockClass* progress = unlocks().findOrCreate(L"Progress", false);
    return progress && progress->contains(name);
  }
  static Names eventNames() {
    Names names;
    for (const TimeManagement::TimeEvent* event : TimeEventManager::getInstance()->getEvents()) {
      names.push_back(event->getName());
    }
    return names;
  }

  testing_support::WorkFolder folder_;
  TimeManagement::TimeLevelHost host_;
};

// An event that unlocks `name` in the class "Progress".
std::wstring unlocking(const std::wstring& event, const std::wstring& name) {
  // The names are written between bars inside quotes, the form these files use for lists of
  // strings. The classes were emptied in SetUp, so the event has to bring "Progress" into being
  // itself.
  return L"<EVENT NAME=\"" + event + L"\" TYPE=\"SET_UNLOCK\" CREATE_IF=\"1\"> \"|Progress|\" \"|" +
         name + L"|\" </EVENT>";
}

TEST_F(TimeLevelHostTest, AnEventLoadsTheNextLevelWhoseEventsReplaceItsOwnAndRunTheirInit) {
  write("Data/Level/Level1/events.ev",
        L"<EVENTS><EVENT NAME=\"Next\" TYPE=\"LOAD_LEVEL\" LEVEL=\"2\"/>" +
            unlocking(L"Start1", L"Level1") +
            L"<ON_INIT_EVENTS> \"|Start1|\" </ON_INIT_EVENTS></EVENTS>");
  write("Data/Level/Level2/events.ev",
        L"<EVENTS>" + unlocking(L"Start2", L"Level2") +
            L"<ON_INIT_EVENTS> \"|Start2|\" </ON_INIT_EVENTS></EVENTS>");
  write("Data/Level/base_events.ev", L"<EVENTS>" + unlocking(L"Shared", L"Base") + L"</EVENTS>");

  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(1));
  EXPECT_TRUE(unlocked(L"Level1"));
  // The level has an events file of its own, so the shared "Shared" is absent; the two are not
  // merged.
  EXPECT_EQ(eventNames(), (Names{L"Next", L"Start1"}));

  // "Next" belongs to the list that its own action throws away, so the event manager has to cope
  // with its events being replaced while one of them runs. The load is finished when the call
  // returns, which is why the checks can follow directly.
  EXPECT_TRUE(TimeEventManager::callEvent(L"Next", TimeManagement::TimeEventParams()));
  EXPECT_EQ(TimeLevelLoader::getInstance()->getNumber(), 2u);
  EXPECT_TRUE(unlocked(L"Level2"));
  EXPECT_EQ(eventNames(), (Names{L"Start2"}));

  // A level without its own events file takes the shared one.
  write("Data/Level/Level3/render.rnd", L"<RENDER/>");
  // The render file is there to give level 3 a folder; without one the load would report failure.
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(3));
  EXPECT_EQ(eventNames(), (Names{L"Shared"}));
}

TEST_F(TimeLevelHostTest, TheCountersEventsReachTheScript) {
  write("Data/Level/Level4/events.ev", L"<EVENTS>" + unlocking(L"Changed", L"Changed") +
                                           unlocking(L"High", L"High") + L"</EVENTS>");
  write("Data/Level/Level4/counter.cnt",
        L"<C><COUNTER NAME=\"C\" ON_CHANGE_EVENT=\"Changed\">"
        L"<TRIGGER NAME=\"T\" MIN=\"5\" EVENT=\"High\"/></COUNTER></C>");
  // For the change event to arrive, the script's events must be in place before the counters are
  // started. The counter starts at 0, below the trigger's 5, so "High" stays locked until the
  // value is set to 6.
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(4));
  // Starting the counters ran the change event already.
  EXPECT_TRUE(unlocked(L"Changed"));
  EXPECT_FALSE(unlocked(L"High"));
  TimeManagement::TimeCounterManager::getInstance()->findCounter(L"C")->setValue(6.0f);
  EXPECT_TRUE(unlocked(L"High"));
}

}  // namespace
