// The game's tutorial controller between the profiles, the tutorial strips
// and the menus: which strips it shows, its queue, the clicks that move a
// strip on, and the way back out of the tutorial menu.

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <gui/TutPoint.h>
#include <tests/gui/GUIMenuTestSupport.h>
#include <tests/gui/TutorialTestSupport.h>

namespace {

using gui_test::parse;
using TimeManagement::Profil;
using TimeManagement::TimeTutorialController;
using Zelvo::TutorialManager;

// Only the first NEXT_ON_CLICK list is taken, so Zweite_Liste must not appear among the ids. Of
// the three pointer records the first matches strip C, the second names a page C does not have,
// and the third names no page.
constexpr wchar_t kSettings[] =
    L"<TUTORIALS TUTORIAL_MENU=\"TUTORIALMENU\">"
    L"<NEXT_ON_CLICK> \"|T_Weiter|\" \"|T_OK|\" </NEXT_ON_CLICK>"
    L"<NEXT_ON_CLICK> \"|Zweite_Liste|\" </NEXT_ON_CLICK>"
    L"<USER_COORDS STRIP=\"C\" PAGE=\"P2\" POINT=\"Ziel\"/>"
    L"<USER_COORDS STRIP=\"C\" PAGE=\"Fehlt\" POINT=\"Ziel\"/>"
    L"<USER_COORDS STRIP=\"C\" POINT=\"Start\"/>"
    L"</TUTORIALS>";

// Strips of one, two or three pages; C points with named pointers.
constexpr wchar_t kStrips[] =
    L"<TUT>"
    L"<STRIP NAME=\"A\"><PAGE NAME=\"P1\"/><PAGE NAME=\"P2\"/></STRIP>"
    L"<STRIP NAME=\"B\"><PAGE NAME=\"P1\"/></STRIP>"
    L"<STRIP NAME=\"D\"><PAGE NAME=\"P1\"/></STRIP>"
    L"<STRIP NAME=\"STORY_X\"><PAGE NAME=\"P1\"/><PAGE NAME=\"P2\"/><PAGE NAME=\"P3\"/></STRIP>"
    L"<STRIP NAME=\"C\"><PAGE NAME=\"P1\"/><PAGE NAME=\"P2\">"
    L"<TUT_POINTS><START NAME=\"Start\" OFFSET=\"1 2\"/><GOAL NAME=\"Ziel\" OFFSET=\"3 4\"/>"
    L"</TUT_POINTS></PAGE></STRIP>"
    L"</TUT>";

// What the controller announces, in order: "started", "ended",
// "coords x y" (as received), and the manager's menu changes as
// "menu <new>".
struct Announcements : sigslot::has_slots<> {
  // The connections belong to this controller's signals, so each new controller has to be followed
  // again.
  void follow(TimeTutorialController& controller) {
    controller.tutorialStarted.connect(this, &Announcements::onStarted);
    controller.tutorialEnded.connect(this, &Announcements::onEnded);
    controller.tutorialCoordinates.connect(this, &Announcements::onCoordinates);
  }
  void onStarted() { lines.push_back("started"); }
  void onEnded() { lines.push_back("ended"); }
  // The vector is passed by reference and the controller goes on with what the receivers leave in
  // it. The line is written first, so it shows the value before the change: 100 50 is recorded
  // even if 110 70 is used.
  void onCoordinates(D3DXVECTOR2& at) {
    lines.push_back("coords " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
    at += rewrite;
  }
  void onMenu(Zelvo::GUIMenuN& now, Zelvo::GUIMenuN*) {
    // Each wide character is narrowed by itself, which suits the plain ASCII menu names used here.
    const std::wstring& name = now.getName();
    lines.push_back("menu " + std::string(name.begin(), name.end()));
  }
  // Empties the record as it returns it, so each check sees only what was announced since the
  // previous call.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
  }

  D3DXVECTOR2 rewrite;  // added to the coordinates by the receiver
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// TUTORIALMENU has to match the TUTORIAL_MENU attribute in kSettings, or the controller would have
// no menu to open.
constexpr wchar_t kMenus[] =
    L"<GUIMENU NAME=\"HAUPTMENU\"/><GUIMENU NAME=\"OPTIONEN\"/><GUIMENU NAME=\"TUTORIALMENU\"/>";

class TutorialController : public gui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Three kinds of window: Weiter is listed through its USER_ID, T_OK has no USER_ID and is
    // listed through its name, and Anderes has an id that is not listed.
    load(
        L"<GUI>"
        L"<WINDOW NAME=\"Weiter\" USER_ID=\"T_Weiter\"/>"
        L"<WINDOW NAME=\"T_OK\"/>"
        L"<WINDOW NAME=\"Anderes\" USER_ID=\"X\"/>"
        L"</GUI>");
    fresh();
  }
  void TearDown() override {
    // The controller was built on a reference to the profiles, so it goes before them. The
    // tutorial manager is a singleton and is cleared, so that no strips reach the next test.
    manager().menuChanged.disconnect(&heard_);
    controller_.reset();
    profiles_.reset();
    tutorials().clear();
    MenuTest::TearDown();
  }

  // Menus, strips, the controller and its profiles as new, with only
  // HAUPTMENU (the first of `menus`) in the history, and the fresh profile
  // Anna active.
  void fresh(const std::wstring& menus = kMenus, const std::wstring& first = L"HAUPTMENU") {
    // Tests call this again within a loop, so it first takes down what the last call built, in the
    // order TearDown uses. Without the disconnect, heard_ would be connected twice and record each
    // menu change twice.
    manager().menuChanged.disconnect(&heard_);
    controller_.reset();
    profiles_.reset();
    manager().clear();
    loadMenus(menus, L"ACTIVE_MENU=\"" + first + L"\"");
    tutorials().clear();
    tutorials().load(parse(kStrips));
    // This manager is never loaded, and so does not write its file when it is destroyed.
    profiles_ = std::make_unique<TimeManagement::TimeProfilManager>(L"tutorial_test.prf");
    controller_ = std::make_unique<TimeTutorialController>(*profiles_);
    controller_->load(parse(kSettings));
    anna_ = new Profil(L"Anna");
    // The first profile added becomes the active one, so no separate selection is needed.
    profiles_->addProfile(anna_);
    // Lines of an earlier round are dropped and the connections made last, so the set-up itself
    // leaves no trace in the record.
    heard_.take();
    heard_.follow(*controller_);
    manager().menuChanged.connect(&heard_, &Announcements::onMenu);
  }

  static TutorialManager& tutorials() { return *TutorialManager::getInstance(); }

  bool show(const std::wstring& name, bool atCoordinates = false, D3DXVECTOR2 at = {}) {
    return controller_->showTutorial(name, atCoordinates, at);
  }
  bool click(const std::wstring& window) { return controller_->onWindowClick(find(window)); }
  std::wstring running() {
    return controller_->getCurrentStrip() ? controller_->getCurrentStrip()->getName() : L"-";
  }
  std::wstring current() { return manager().getCurrentMenu()->getName(); }
  // Looks the pointer up on each call, because fresh() loads the strips again and a reference kept
  // from before would no longer be valid.
  Zelvo::TutPoint& point(const wchar_t* name) {
    return *strip(L"C").getPage(L"P2")->findTutPoint(name);
  }
  Zelvo::TutorialStrip& strip(const std::wstring& name) {
    for (Zelvo::TutorialStrip* s : tutorials().getStrips()) {
      if (s->getName() == name) {
        return *s;
      }
    }
    // An unknown name fails the test but still returns some strip, so the caller has a valid
    // reference; this needs at least one loaded strip.
    ADD_FAILURE() << "no strip";
    return *tutorials().getStrips().front();
  }

  // Declared before the controller, so that even without TearDown the controller would be
  // destroyed first.
  std::unique_ptr<TimeManagement::TimeProfilManager> profiles_;
  std::unique_ptr<TimeTutorialController> controller_;
  Profil* anna_ = nullptr;  // active, held by profiles_
  Announcements heard_;
};

TEST_F(TutorialController, LoadAppendsTheFirstIdListAndEveryPointerRecord) {
  EXPECT_EQ(controller_->getTutorialMenu(), L"TUTORIALMENU");
  // A second load adds to the first: T_Neu joins the ids and the new record goes to the end of the
  // list.
  controller_->load(
      parse(L"<MORE><NEXT_ON_CLICK> \"|T_Neu|\" </NEXT_ON_CLICK>"
            L"<USER_COORDS STRIP=\"A\" PAGE=\"P1\"/></MORE>"));
  EXPECT_EQ(controller_->getTutorialMenu(), L"TUTORIALMENU") << "kept without TUTORIAL_MENU";
  EXPECT_EQ(controller_->getNextOnClickIds(),
            (std::vector<std::wstring>{L"T_Weiter", L"T_OK", L"T_Neu"}));
  std::vector<std::wstring> records;
  for (const auto& r : controller_->getUserCoords()) {
    records.push_back(r.strip + L"/" + r.page + L"/" + r.point);
  }
  // Attributes left out become empty parts, as in C//Start and A/P1/. The record for the page
  // Fehlt is kept too, since loading does not check it against the strips.
  EXPECT_EQ(records,
            (std::vector<std::wstring>{L"C/P2/Ziel", L"C/Fehlt/Ziel", L"C//Start", L"A/P1/"}));
}

// Whether a strip is shown follows the profile in use; nothing is shown,
// announced or marked when it is not.
TEST_F(TutorialController, ShowsOnlyWhatTheProfileInUseWants) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const wchar_t* strip;
    bool shown;
  };
  // The preparations run after fresh() and reach anna_ and the controller through this, so they
  // act on the objects of their own round, not on those present when the table was built.
  const Case cases[] = {
      {"fresh profile", [] {}, L"A", true},
      {"no profile", [this] { profiles_->setActiveProfile(nullptr); }, L"A", false},
      {"seen before", [this] { anna_->markSeen(L"A"); }, L"A", false},
      {"tutorials off", [this] { anna_->setShowTutorials(false); }, L"A", false},
      {"story with tutorials off", [this] { anna_->setShowTutorials(false); }, L"STORY_X", true},
      {"story seen", [this] { anna_->markSeen(L"STORY_X"); }, L"STORY_X", false},
      {"unknown strip", [] {}, L"Fehlt", false},
      {"override wants it, active has seen it",
       [this] {
         anna_->markSeen(L"A");
         auto* other = new Profil(L"Ben");
         // The controller holds its own reference to the override, so the test gives up the one
         // from new at once. From here the override alone decides, and Anna's marks no longer
         // count.
         controller_->setProfileOverride(other);
         other->release();
       },
       L"A", true},
      {"override has seen it, active wants it",
       [this] {
         auto* other = new Profil(L"Ben");
         other->markSeen(L"A");
         controller_->setProfileOverride(other);
         other->release();
       },
       L"A", false},
      {"override withdrawn",
       [this] {
         auto* other = new Profil(L"Ben");
         other->markSeen(L"A");
         controller_->setProfileOverride(other);
         other->release();
         controller_->setProfileOverride(nullptr);
       },
       L"A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    heard_.take();
    c.prepare();
    EXPECT_EQ(show(c.strip), c.shown);
    EXPECT_EQ(controller_->isRunning(), c.shown);
    EXPECT_EQ(tutorials().getCurrentStrip() != nullptr, c.shown);
    // The tutorial menu is opened before the start is announced, so a receiver of "started"
    // already finds it in place.
    const Lines announced = c.shown ? Lines{"menu TUTORIALMENU", "started"} : Lines{};
    EXPECT_EQ(heard_.take(), announced);
    if (c.shown) {
      // The mark goes to the profile in use, which is the override where one is set, not
      // necessarily the active profile.
      EXPECT_FALSE(controller_->getProfile()->shouldShow(c.strip)) << "marked as seen";
    }
    controller_->setProfileOverride(nullptr);
  }
}

TEST_F(TutorialController, ListedClicksTurnThePagesAndTheLastOneLeavesTheTutorialMenu) {
  EXPECT_FALSE(click(L"Anderes"));
  EXPECT_TRUE(click(L"Weiter")) << "a listed click is taken even with no strip running";
  // The history becomes HAUPTMENU, OPTIONEN and then TUTORIALMENU, so the end of the strip should
  // lead back to OPTIONEN.
  manager().activateMenu(L"OPTIONEN", -1.0);
  ASSERT_TRUE(show(L"A"));
  heard_.take();
  EXPECT_FALSE(click(L"Anderes"));
  EXPECT_EQ(strip(L"A").getPageIndex(), 0u) << "an unlisted click changes nothing";
  // Strip A has two pages: this click moves from index 0 to 1 without any announcement, and the
  // next one, on the last page, ends the strip.
  EXPECT_TRUE(click(L"T_OK")) << "the USER_ID counts, and it defaults to the name";
  EXPECT_EQ(strip(L"A").getPageIndex(), 1u);
  EXPECT_EQ(heard_.take(), Lines{});
  EXPECT_TRUE(click(L"Weiter"));
  EXPECT_EQ(running(), L"-");
  EXPECT_EQ(tutorials().getCurrentStrip(), nullptr);
  // The menu changes before the end is announced, so a receiver of "ended" already sees the menu
  // that was returned to.
  EXPECT_EQ(heard_.take(), (Lines{"menu OPTIONEN", "ended"}));
}

// Switching tutorials off cuts an ordinary strip short at the next listed
// click; a story strip runs to its last page.
TEST_F(TutorialController, OnlyStoryStripsOutliveSwitchingTutorialsOff) {
  const struct {
    // A has two pages but ends at the first click; STORY_X needs one click for each of its three
    // pages.
    const wchar_t* strip;
    int clicksToEnd;
  } cases[] = {{L"A", 1}, {L"STORY_X", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.strip, c.strip + wcslen(c.strip)));
    fresh();
    ASSERT_TRUE(show(c.strip));
    // Switched off only once the strip runs, because A would not start at all otherwise.
    anna_->setShowTutorials(false);
    for (int i = 1; i < c.clicksToEnd; ++i) {
      EXPECT_TRUE(click(L"Weiter"));
      EXPECT_TRUE(controller_->isRunning());
    }
    EXPECT_TRUE(click(L"Weiter"));
    EXPECT_FALSE(controller_->isRunning());
    EXPECT_EQ(current(), L"HAUPTMENU");
  }
}

TEST_F(TutorialController, QueuedRequestsStartOneByOneAsStripsEnd) {
  ASSERT_TRUE(show(L"B"));
  // A request made while another strip runs also returns true, although it is only queued.
  EXPECT_TRUE(show(L"D"));
  EXPECT_TRUE(show(L"A"));
  EXPECT_EQ(controller_->getQueue().size(), 2u);
  EXPECT_FALSE(anna_->shouldShow(L"B"));
  EXPECT_TRUE(anna_->shouldShow(L"D")) << "queued is not yet seen";
  heard_.take();

  // B has a single page, so one click both ends it and starts D. The tutorial menu is activated
  // again for D, but there is no step back to HAUPTMENU.
  EXPECT_TRUE(click(L"Weiter"));
  EXPECT_EQ(running(), L"D");
  EXPECT_EQ(heard_.take(), (Lines{"menu TUTORIALMENU", "started"})) << "no end in between";
  EXPECT_TRUE(click(L"Weiter"));
  EXPECT_EQ(running(), L"A");
  EXPECT_TRUE(controller_->getQueue().empty());
  // A has two pages, so this click only turns the page; the one after it ends the last strip.
  click(L"Weiter");
  heard_.take();
  EXPECT_TRUE(click(L"Weiter"));
  EXPECT_EQ(running(), L"-");
  EXPECT_EQ(heard_.take(), (Lines{"menu HAUPTMENU", "ended"}));
}

// The queue is served one entry per ended strip: a queued strip no longer
// wanted is dropped, and the one behind it waits for the next end.
TEST_F(TutorialController, AQueuedStripNoLongerWantedIsDroppedAndTheNextWaits) {
  ASSERT_TRUE(show(L"B"));
  show(L"D");
  show(L"A");
  // D was wanted when it was queued. Marking it now shows that the profile is asked again when its
  // turn comes.
  anna_->markSeen(L"D");
  heard_.take();
  EXPECT_TRUE(click(L"Weiter"));
  EXPECT_EQ(running(), L"-");
  EXPECT_EQ(heard_.take(), (Lines{"menu HAUPTMENU", "ended"}));
  // The end of B used up D's entry and went back to the menu. A is still wanted, but is not tried
  // in the same step.
  ASSERT_EQ(controller_->getQueue().size(), 1u);
  EXPECT_EQ(controller_->getQueue().front().strip, L"A");
}

TEST_F(TutorialController, CoordinatesMoveOnlyTheListedPointersOfTheStrip) {
  heard_.rewrite = {10.0f, 20.0f};
  ASSERT_TRUE(show(L"C", true, {100.0f, 50.0f}));
  EXPECT_EQ(heard_.take(), (Lines{"coords 100 50", "menu TUTORIALMENU", "started"}));
  // 100 + 10 gives 110 and 50 + 20 gives 70. The result replaces the offset 3 4 from the strip
  // file and is not added to it.
  EXPECT_FLOAT_EQ(point(L"Ziel").offsetX, 110.0f) << "the receivers' rewrite counts";
  EXPECT_FLOAT_EQ(point(L"Ziel").offsetY, 70.0f);
  EXPECT_FLOAT_EQ(point(L"Start").offsetX, 1.0f) << "a record without its page moves nothing";
  // Its "ended" is not taken here and so heads the next list of announcements.
  controller_->stop();

  ASSERT_TRUE(show(L"A", true, {7.0f, 8.0f}));
  EXPECT_EQ(heard_.take(), (Lines{"ended", "coords 7 8", "menu TUTORIALMENU", "started"}))
      << "a strip without records still announces its coordinates";
  // The running strip is A, so the records for C are not applied and the pointer keeps its earlier
  // place.
  EXPECT_FLOAT_EQ(point(L"Ziel").offsetX, 110.0f);
  controller_->stop();
  // Without the coordinates flag the vector is ignored: no "coords" line appears, although values
  // are passed.
  ASSERT_TRUE(show(L"B", false, {7.0f, 8.0f}));
  EXPECT_EQ(heard_.take(), (Lines{"ended", "menu TUTORIALMENU", "started"}));
}

// Stopping hides the strip through the tutorial manager, which then shows
// none: the game takes clicks on level objects again.
TEST_F(TutorialController, StopEndsTheStripButKeepsTheQueueAndTheMenu) {
  controller_->stop();
  EXPECT_EQ(heard_.take(), Lines{}) << "idle: nothing happens";
  ASSERT_TRUE(show(L"A"));
  show(L"B");
  heard_.take();
  controller_->stop();
  // No menu line comes with it: unlike a strip that ends by a click, a stopped one does not lead
  // back.
  EXPECT_EQ(heard_.take(), Lines{"ended"});
  EXPECT_FALSE(controller_->isRunning());
  EXPECT_EQ(tutorials().getCurrentStrip(), nullptr);
  EXPECT_TRUE(strip(L"A").isFinished()) << "hidden";
  // B is still waiting, because stopping does not serve the queue.
  EXPECT_EQ(controller_->getQueue().size(), 1u);
  EXPECT_EQ(current(), L"TUTORIALMENU");
  EXPECT_TRUE(click(L"Weiter")) << "a listed click with nothing running";
  EXPECT_EQ(heard_.take(), Lines{});
}

// The way back skips the tutorial menu; with the tutorial menu as the
// oldest entry it stops there.
TEST_F(TutorialController, TheEndGoesBackPastTheTutorialMenu) {
  const struct {
    const char* what;
    std::vector<const wchar_t*> before;  // activated after HAUPTMENU
    std::vector<const wchar_t*> after;   // activated once the strip runs
    const wchar_t* back;
  } cases[] = {
      {"opened from a menu", {L"OPTIONEN"}, {}, L"OPTIONEN"},
      {"moved on from the tutorial menu", {}, {L"OPTIONEN"}, L"HAUPTMENU"},
      {"tutorial menu oldest", {}, {}, L"TUTORIALMENU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    // Built again with the tutorial menu as the starting one, so there is no older menu to return
    // to.
    if (std::string(c.what) == "tutorial menu oldest") {
      fresh(kMenus, L"TUTORIALMENU");
    }
    for (const wchar_t* name : c.before) {
      manager().activateMenu(name, -1.0);
    }
    ASSERT_TRUE(show(L"B"));
    for (const wchar_t* name : c.after) {
      manager().activateMenu(name, -1.0);
    }
    heard_.take();
    EXPECT_TRUE(click(L"Weiter"));
    EXPECT_EQ(current(), c.back);
    // Only the last line is compared, as what precedes it depends on the case.
    EXPECT_EQ(heard_.take().back(), "ended");
  }
}

TEST_F(TutorialController, TheOverrideIsHeldUntilReplaced) {
  auto* ben = new Profil(L"Ben");
  controller_->setProfileOverride(ben);
  // Leaves the controller as the only holder, with a count of 1.
  ben->release();
  // If the old reference were released before the new one was taken, the count would fall from 1
  // to 0 and ben would be destroyed while being set.
  controller_->setProfileOverride(ben);
  ASSERT_EQ(controller_->getProfile(), ben) << "handing over the held profile again keeps it";
  EXPECT_EQ(ben->getRefCount(), 1);
  {
    // A second controller takes a reference of its own, so the count rises to 2 and must return to
    // 1 when it goes out of scope.
    TimeTutorialController other(*profiles_);
    other.setProfileOverride(ben);
    EXPECT_EQ(ben->getRefCount(), 2);
  }
  EXPECT_EQ(ben->getRefCount(), 1) << "released with the controller";
  // Gives up the last reference, so ben may not be used from here on; the controller goes back to
  // the active profile.
  controller_->setProfileOverride(nullptr);
  EXPECT_EQ(controller_->getProfile(), anna_);
}

}  // namespace
