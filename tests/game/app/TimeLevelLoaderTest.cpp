/*
 * Tests loading levels by number, by name, as the next one and again, with small files written
 * into a scratch folder. A load empties the registries, fills them from the level's folder, takes
 * a shared base file for a kind the folder lacks, and then starts counters, objects and HUD. The
 * tests read the outcome from those process-wide registries and from the loader's two signals, so
 * a level has to be cleared around each test. The loader keeps its number or name between calls,
 * which makes the order of loads within a test matter.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeRenderParamList.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimePartikelManager.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/SubtermManager.h>
#include <game/script/TimeGUI.h>
#include <game/script/TimeGUIManager.h>
#include <game/script/TimeWishManager.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUISystem.h>
#include <platform/win32/FileSystem.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/ScratchDir.h>

namespace {

using TimeManagement::TimeCounterManager;
using TimeManagement::TimeLevelLoader;
using TimeManagement::TimeRenderParamList;
using Names = std::vector<std::wstring>;

// Hears the loader's two signals.
class Announcements : public sigslot::has_slots<> {
 public:
  // Tests declare this after the loader, so it is destroyed first and its connections are taken
  // back while the loader still lives.
  explicit Announcements(TimeLevelLoader& loader) {
    loader.levelNumberLoaded.connect(this, &Announcements::onNumber);
    loader.levelNameLoaded.connect(this, &Announcements::onName);
  }
  // The "#" keeps numbered announcements apart from named ones in the single list, so their order
  // can be checked as well.
  void onNumber(const std::uint32_t& number) { heard.push_back(L"#" + std::to_wstring(number)); }
  void onName(const std::wstring& name) { heard.push_back(name); }

  Names heard;
};

// A level folder in a scratch directory: the shared base files give the
// render name "Base" and the counter "Shared".
class TimeLevelLoaderTest : public ::testing::Test {
 protected:
  // The base files lie beside the level folders, not in one of them. They are written anew for
  // each test because the scratch folder belongs to the fixture.
  void SetUp() override {
    TimeLevelLoader::clearLevel();
    write("base_render.rnd", L"<RENDER> \"|Base|\" </RENDER>");
    write("base_counter.cnt", L"<C><COUNTER NAME=\"Shared\"/></C>");
  }
  void TearDown() override { TimeLevelLoader::clearLevel(); }

  void write(const std::string& relative, const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    std::filesystem::create_directories((dir_ / relative).parent_path());
    ASSERT_TRUE(node.save(platform::win32::toWindowsPath(dir_ / relative), true));
  }
  // The loader puts the folder's name directly behind this text, so the closing backslash is
  // needed.
  std::wstring base() const { return platform::win32::toWindowsPath(dir_.path()) + L"\\"; }

  static Names renderNames() { return TimeRenderParamList::getInstance()->getNames(); }
  static Names counterNames() {
    Names names;
    for (const TimeManagement::TimeCounter* counter :
         TimeCounterManager::getInstance()->getCounters()) {
      names.push_back(counter->getName());
    }
    return names;
  }

  testing_support::ScratchDir dir_;
};

TEST_F(TimeLevelLoaderTest, ALevelReadsWhatItLacksFromTheSharedBaseFiles) {
  write("Level3/render.rnd", L"<RENDER> \"|Floor|\" \"|Items|\" </RENDER>");
  TimeLevelLoader loader(base());
  Announcements announced(loader);
  EXPECT_TRUE(loader.loadNumber(3));
  EXPECT_EQ(renderNames(), (Names{L"Floor", L"Items"}));
  EXPECT_EQ(counterNames(), (Names{L"Shared"}));
  // A numbered load sends only the number signal; the name signal stays silent.
  EXPECT_EQ(announced.heard, (Names{L"#3"}));
}

TEST_F(TimeLevelLoaderTest, EveryLoadStartsFromEmptyRegistries) {
  write("Trophy/counter.cnt", L"<C><COUNTER NAME=\"Cups\"/></C>");
  write("Level1/render.rnd", L"<RENDER> \"|Own|\" </RENDER>");
  TimeLevelLoader loader(base());
  ASSERT_TRUE(loader.loadByName(L"Trophy"));
  // "Trophy" has a counter file but no render file, and level 1 the reverse. Each registry thus
  // changes between own and shared content, and a leftover from the first load would show as an
  // extra name.
  EXPECT_EQ(counterNames(), (Names{L"Cups"}));
  EXPECT_EQ(renderNames(), (Names{L"Base"}));
  ASSERT_TRUE(loader.loadNumber(1));
  EXPECT_EQ(counterNames(), (Names{L"Shared"}));
  EXPECT_EQ(renderNames(), (Names{L"Own"}));
}

// A level without a folder of its own fails and is not announced; the
// registries then hold the shared base level.
TEST_F(TimeLevelLoaderTest, OnlyALevelWithAFolderOfItsOwnIsAnnounced) {
  write("Survival/render.rnd", L"<RENDER> \"|Own|\" </RENDER>");
  TimeLevelLoader loader(base());
  Announcements announced(loader);
  struct Case {
    const char* what;
    bool (*load)(TimeLevelLoader&);
    bool loaded;
    Names heard;
  };
  // The cases share one loader and build on each other. The failed 7 still becomes the current
  // number, so the next level tried is 8, which has no folder either. The functions capture
  // nothing and can therefore be stored as plain pointers.
  const Case cases[] = {
      {"named, no folder", [](TimeLevelLoader& l) { return l.loadByName(L"Nowhere"); }, false, {}},
      {"numbered, no folder", [](TimeLevelLoader& l) { return l.loadNumber(7); }, false, {}},
      {"next after a failed 7", [](TimeLevelLoader& l) { return l.loadNext(); }, false, {}},
      {"named", [](TimeLevelLoader& l) { return l.loadByName(L"Survival"); }, true, {L"Survival"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    announced.heard.clear();
    EXPECT_EQ(c.load(loader), c.loaded);
    EXPECT_EQ(announced.heard, c.heard);
    EXPECT_EQ(renderNames(), c.loaded ? Names{L"Own"} : Names{L"Base"});
    EXPECT_EQ(counterNames(), (Names{L"Shared"}));
  }
}

TEST_F(TimeLevelLoaderTest, NextAndReloadFollowTheNumberedLevel) {
  write("Level0/render.rnd", L"<RENDER> \"|Zero|\" </RENDER>");
  write("Level1/render.rnd", L"<RENDER> \"|One|\" </RENDER>");
  TimeLevelLoader loader(base());
  Announcements announced(loader);
  EXPECT_TRUE(loader.loadNext());  // a fresh loader stands before level 1
  loader.reload();
  EXPECT_FALSE(loader.loadNext());  // no level 2
  // The number moves on even though the load failed, so the following reload asks for level 2 and
  // announces nothing.
  EXPECT_EQ(loader.getNumber(), 2u);
  loader.reload();  // tries level 2 again
  EXPECT_TRUE(loader.loadNumber(0));
  // The first "#1" is from loadNext and the second from reload; the two attempts at level 2 leave
  // no trace. Zero is an ordinary level number.
  EXPECT_EQ(announced.heard, (Names{L"#1", L"#1", L"#0"}));

  // Named mode has no next level and leaves the loaded one alone.
  write("LevelAuswahl/render.rnd", L"<RENDER> \"|Map|\" </RENDER>");
  ASSERT_TRUE(loader.loadByName(L"LevelAuswahl"));
  EXPECT_FALSE(loader.loadNext());
  EXPECT_EQ(renderNames(), (Names{L"Map"}));
  loader.reload();
  EXPECT_EQ(announced.heard, (Names{L"#1", L"#1", L"#0", L"LevelAuswahl", L"LevelAuswahl"}));
}

// Hears the level events the loaded objects call.
class HeardEvents : public TimeManagement::TimeLevelScript {
 public:
  // Has to be done before a level is loaded, because the objects call their start events during
  // the load. The destructor takes the instance back, and copying is barred because a copy's end
  // would also unset it.
  HeardEvents() { setInstance(this); }
  ~HeardEvents() override { setInstance(nullptr); }
  HeardEvents(const HeardEvents&) = delete;
  HeardEvents& operator=(const HeardEvents&) = delete;
  bool callEvent(const std::wstring& eventName, TimeManagement::TimeEventParams& /*params*/,
                 Zelvo::NamedObject* /*sender*/) override {
    heard.push_back(eventName);
    return true;
  }
  double evaluateTerm(const std::wstring& /*termName*/,
                      const std::vector<double>& /*variables*/) override {
    return 0.0;
  }
  Names heard;
};

TEST_F(TimeLevelLoaderTest, TheLevelsObjectsAreReadReplacedAndInitialised) {
  write("base_objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Shared\"/></OBJEKTE></O>");
  write("Level2/objects.obj",
        L"<O><VORLAGEN><RENDER_OBJECT NAME=\"Tpl\"><EVENT TYPE=\"ON_INIT\" "
        L"EVENT_NAME=\"Hello\"/></RENDER_OBJECT></VORLAGEN>"
        L"<OBJEKTE><RENDER_OBJECT NAME=\"Haus\" VORLAGE=\"Tpl\"/></OBJEKTE></O>");
  write("Other/render.rnd", L"<RENDER/>");
  HeardEvents events;
  TimeLevelLoader loader(base());
  const auto objectNames = [] {
    Names names;
    for (const TimeManagement::TimeRenderObject* object :
         TimeManagement::TimeRenderObjectManager::getInstance()->getObjects()) {
      names.push_back(object->getName());
    }
    return names;
  };
  ASSERT_TRUE(loader.loadNumber(2));
  EXPECT_EQ(objectNames(), (Names{L"Haus"}));
  // "Haus" gets its ON_INIT event from the template "Tpl". One "Hello" therefore shows both that
  // the event was passed on and that it ran once.
  EXPECT_EQ(events.heard, (Names{L"Hello"}));  // templates are not initialised
  ASSERT_TRUE(loader.loadByName(L"Other"));
  // "Other" has no objects file, so the shared one is read. The template of level 2 must go with
  // its objects, or a later level could build on it.
  EXPECT_EQ(objectNames(), (Names{L"Shared"}));
  EXPECT_EQ(TimeManagement::TimeRenderObjectManager::getInstance()->findVorlage(L"Tpl"), nullptr);
}

TEST_F(TimeLevelLoaderTest, TheLevelsTermsAndHudAreReadAndTheHudIsBoundOnceAllIsRead) {
  graphics_test::engine();
  Zelvo::XMLNode gui;
  ASSERT_TRUE(
      gui.load(L"<GUI><WINDOW NAME=\"HUD_Loaded\" TYPE=\"PROGRESSBAR\">"
               L"<PROGRESSBAR_PARAMS MAX_WERT=\"100\"/></WINDOW></GUI>",
               1));
  Zelvo::GUISystem::getInstance()->load(gui);
  auto& bar = dynamic_cast<Zelvo::GUIProgressBar&>(
      *Zelvo::GUISystem::getInstance()->findWindow(L"HUD_Loaded"));
  // Taken before a level binds the bar, so that the check at the end can show that the HUD gave
  // back every reference it took.
  const int references = bar.getRefCount();
  write("base_term.trm", L"<T><TERM NAME=\"Double\" TERM=\"VAR0 * 2\"/></T>");
  write("Level4/term.trm", L"<T><TERM NAME=\"Own\" TERM=\"1 + 1\"/></T>");
  // The counter takes its start value once the level is read; the HUD shows
  // it at its next update.
  write("Level4/counter.cnt", L"<C><COUNTER NAME=\"Done\" STARTVALUE=\"30\"/></C>");
  // The term passes the counter's value through as VAR0, and with PERCENT at 0 the bar gets the
  // plain 30. The window must exist in the GUI system before the load, since the HUD is bound to
  // it by name.
  write("Level4/timegui.tgi",
        L"<H><GUI NAME=\"Bar\" TYPE=\"PROGRESS_COUNTER\" GUI_NAME=\"HUD_Loaded\" PERCENT=\"0\""
        L" TERM=\"VAR0\"><COUNTER COUNTER=\"Done\"/></GUI></H>");
  write("Level5/render.rnd", L"<RENDER/>");
  TimeLevelLoader loader(base());
  TimeManagement::SubtermManager& terms = *TimeManagement::SubtermManager::getInstance();
  TimeManagement::TimeGUIManager& hud = *TimeManagement::TimeGUIManager::getInstance();

  ASSERT_TRUE(loader.loadNumber(4));
  EXPECT_EQ(terms.evaluate(L"Own", {}), 2.0);
  // The level's own term file stands in place of the shared one; the two are not joined.
  EXPECT_EQ(terms.findTerm(L"Double"), nullptr);
  ASSERT_NE(hud.findGUI(L"Bar"), nullptr);
  EXPECT_EQ(hud.findGUI(L"Bar")->getWindow(), &bar);
  hud.update(0.016);
  EXPECT_EQ(bar.getValue(), 30.0f);

  ASSERT_TRUE(loader.loadNumber(5));
  // VAR0 is the first value in the list, so 4 * 2 gives 8.
  EXPECT_EQ(terms.evaluate(L"Double", {4.0f}), 8.0);
  EXPECT_EQ(terms.findTerm(L"Own"), nullptr);
  // Neither level 5 nor the shared files have a HUD file, which leaves the list empty instead of
  // keeping level 4's.
  EXPECT_TRUE(hud.getElements().empty());
  EXPECT_EQ(bar.getRefCount(), references);
  // The GUI system is shared by the process; without this the window would still be there for
  // later tests.
  Zelvo::GUISystem::getInstance()->clear();
}

// The particle templates and wish lists come from the level's files or the
// shared ones and go with the level; a wish for something the level cannot
// make ("Cake") does not keep the level from loading and playing.
TEST_F(TimeLevelLoaderTest, TheLevelsParticlesAndWishesAreReadAndClearedWithIt) {
  write("base_partikel.par", L"<P><PARTIKEL NAME=\"Shared\"/></P>");
  write("base_wish.wsh", L"<W><WISH_LIST NAME=\"SharedList\"/></W>");
  write("Level6/partikel.par", L"<P><PARTIKEL NAME=\"Puff\"/></P>");
  write("Level6/wish.wsh",
        L"<W><WISH_LIST NAME=\"Customers\"><WISHERS> \"|Anna|\" </WISHERS>"
        L"<WISH> \"|Cake|\" </WISH></WISH_LIST></W>");
  write("Level6/objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>");
  TimeLevelLoader loader(base());
  TimeManagement::TimePartikelManager& partikels =
      *TimeManagement::TimePartikelManager::getInstance();
  TimeManagement::TimeWishManager& wishes = *TimeManagement::TimeWishManager::getInstance();

  ASSERT_TRUE(loader.loadNumber(6));
  ASSERT_EQ(partikels.getPartikels().size(), 1u);
  EXPECT_NE(partikels.findPartikel(L"Puff"), nullptr);
  ASSERT_EQ(wishes.getLists().size(), 1u);
  EXPECT_NE(wishes.findList(L"Customers"), nullptr);
  // Needs the object "Anna" from the level's objects file, which the list names as a wisher. The
  // call also leaves an active wish behind for the last check.
  EXPECT_NE(wishes.assign(
                TimeManagement::TimeRenderObjectManager::getInstance()->findObject(L"Anna"), true),
            nullptr);

  // Level 7 has no folder, so the load reports failure, yet level 6 is cleared and the shared
  // files are read all the same.
  ASSERT_FALSE(loader.loadNumber(7));
  EXPECT_NE(partikels.findPartikel(L"Shared"), nullptr);
  EXPECT_EQ(partikels.findPartikel(L"Puff"), nullptr);
  EXPECT_NE(wishes.findList(L"SharedList"), nullptr);
  EXPECT_EQ(wishes.findList(L"Customers"), nullptr);
  // A running wish refers to an object of the old level, so it has to go together with the lists.
  EXPECT_TRUE(wishes.getActiveWishes().empty());
}

}  // namespace
