/*
 * Tests the profile manager through what it keeps in memory and what it writes to disk: the
 * highscore table, the list of profiles with one of them active, the signals that announce
 * changes, and loading and saving. Several tests fill one manager, let it go out of scope and then
 * load a second one from the same folder to see what survived. The inner blocks matter, because a
 * manager may also write its file when it is destroyed. The unlock registry is shared by the whole
 * process, so the fixture empties it before and after each test.
 */
#include <cfloat>
#include <cmath>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>
#include <tests/core/LogFolder.h>

namespace {

using TimeManagement::HighscoreEintrag;
using TimeManagement::Profil;
using TimeManagement::TimeProfilManager;
using TimeManagement::TimeUnlockClassManager;
using Table = std::vector<std::pair<std::wstring, float>>;

// Relative, so it resolves inside the scratch folder of the running test; the narrow "profile.prf"
// passed to readBytes and writeBytes has to name the same file.
constexpr wchar_t kFile[] = L"profile.prf";

// Copies names and scores in the order the manager gives them, so a whole table compares in one
// check. The default of 1000 places is far above what the tests store and therefore returns
// everything.
Table tableOf(const TimeProfilManager& manager, unsigned int places = 1000) {
  Table table;
  for (const HighscoreEintrag* entry : manager.getTopHighscores(places)) {
    table.emplace_back(entry->getName(), entry->getScore());
  }
  return table;
}

// Hears the manager's signals; the previous active profile must still be
// alive when it is announced.
class Listener : public sigslot::has_slots<> {
 public:
  // Hears only what is emitted after this point. The tests declare it after the manager, so it is
  // destroyed first, and has_slots then disconnects it from both signals.
  explicit Listener(TimeProfilManager& manager) {
    manager.profilesChanged.connect(this, &Listener::onProfiles);
    manager.activeProfileChanged.connect(this, &Listener::onActive);
  }
  void onProfiles() { ++profilesChanged; }
  // Copies both names during the call, so the record outlives the profiles; reading previous here
  // is also what would touch a profile dropped too early. A null pointer is recorded as "-".
  void onActive(Profil* previous, Profil* current) {
    changes.emplace_back(previous ? previous->getName() : L"-",
                         current ? current->getName() : L"-");
  }

  int profilesChanged = 0;
  std::vector<std::pair<std::wstring, std::wstring>> changes;
};

std::string readBytes(const char* path) {
  return testing_support::WorkFolder::read(path);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can read the file. An existing file is replaced.
void writeBytes(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test in a scratch working folder, whose "profile.prf" the managers
// use, with the log read from there and an empty unlock registry.
class TimeProfilManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeUnlockClassManager::getInstance()->clear(); }
  void TearDown() override { TimeUnlockClassManager::getInstance()->clear(); }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder exists for
  // the whole test body.
  testing_support::LogFolder logs_;
};

TEST_F(TimeProfilManagerTest, FillingAnEmptyTableGivesTheTenDefaults) {
  TimeProfilManager manager(kFile);
  manager.fillHighscores(10, L"Spieler ", 1000.0f, 1000.0f);
  Table expected;
  for (int place = 1; place <= 10; ++place) {
    // The names count up while the scores fall: place 1 gets 1000 * 10 = 10000 and place 10 gets
    // 1000 * 1 = 1000.
    expected.emplace_back(L"Spieler " + std::to_wstring(place),
                          1000.0f * static_cast<float>(11 - place));
  }
  EXPECT_EQ(tableOf(manager), expected);

  struct Case {
    float score;
    unsigned int places;
    bool expected;
  };
  // The table holds 10000 down to 1000 here. The fifth place has 6000, so among five places 5000
  // fails and 6000.5 passes; zero places admit no score, however high.
  const Case cases[] = {
      {1000.0f, 10, false},  // equal to the tenth does not qualify
      {1000.5f, 10, true},  {1e6f, 10, true},   {999.0f, 10, false},
      {5000.0f, 5, false},  {6000.5f, 5, true}, {1e6f, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.isHighscore(c.score, c.places), c.expected) << c.score << " in " << c.places;
  }

  // The table is never cut: an entry between the ninth and the tenth makes
  // eleven, of which the old tenth is the last.
  manager.insertHighscore(new HighscoreEintrag(L"Anna", 1500.0f));
  const Table table = tableOf(manager);
  ASSERT_EQ(table.size(), 11u);
  EXPECT_EQ(table[9], (std::pair<std::wstring, float>{L"Anna", 1500.0f}));
  EXPECT_EQ(table[10], (std::pair<std::wstring, float>{L"Spieler 10", 1000.0f}));
  // The limit acts on reading only: eleven entries stay stored and ten are returned.
  EXPECT_EQ(manager.getTopHighscores(10).size(), 10u);
}

TEST_F(TimeProfilManagerTest, FillingTopsUpAShortTableFromItsEnd) {
  TimeProfilManager manager(kFile);
  // Seven entries from 50000 to 50006 leave three of the ten places open.
  for (int i = 0; i < 7; ++i) {
    manager.insertHighscore(new HighscoreEintrag(L"P", 50000.0f + static_cast<float>(i)));
  }
  // A short table: a low score beats no listed entry.
  EXPECT_FALSE(manager.isHighscore(1.0f, 10));
  manager.fillHighscores(10, L"S", 1000.0f, 1000.0f);
  const Table table = tableOf(manager);
  ASSERT_EQ(table.size(), 10u);
  // The added names count from 1, not from place 8, and the last one gets the lowest score, so
  // three open places give 3000, 2000 and 1000.
  EXPECT_EQ(Table(table.begin() + 7, table.end()),
            (Table{{L"S1", 3000.0f}, {L"S2", 2000.0f}, {L"S3", 1000.0f}}));
  // With ten entries present there is no open place, so a second fill must add nothing.
  manager.fillHighscores(10, L"S", 1000.0f, 1000.0f);
  EXPECT_EQ(tableOf(manager).size(), 10u);
}

TEST_F(TimeProfilManagerTest, ScoresThatCannotBeStoredAreMadeStorable) {
  struct Case {
    float score;
    float kept;
  };
  // NaN compares false with every number and so has no place in an ordered table; it becomes 0.
  // The infinities become the largest finite float of their sign.
  const Case cases[] = {{NAN, 0.0f}, {INFINITY, FLT_MAX}, {-INFINITY, -FLT_MAX}, {12.5f, 12.5f}};
  for (const Case& c : cases) {
    HighscoreEintrag entry(L"X", c.score);
    EXPECT_EQ(entry.getScore(), c.kept) << c.score;
    // The round trip is checked with a relative tolerance: 0.000125 for 12.5, but none for 0,
    // which must come back exactly. Rounded to six digits FLT_MAX is 3.40282e38, which is still
    // finite when read.
    Zelvo::XMLNode saved(L"HIGHSCORE");
    entry.save(&saved);
    // The file holds six digits.
    EXPECT_NEAR(HighscoreEintrag(&saved).getScore(), c.kept, std::fabs(c.kept) * 1e-5f) << c.score;
  }
}

TEST_F(TimeProfilManagerTest, AddingSelectingAndRemovingProfilesIsAnnounced) {
  TimeProfilManager manager(kFile);
  Listener heard(manager);
  // The manager owns a profile once it is added, so the test releases neither; ben has to be
  // treated as gone after removeProfile.
  auto* anna = new Profil(L"Anna");
  auto* ben = new Profil(L"Ben");
  manager.addProfile(anna);  // the first becomes active
  manager.addProfile(ben);
  manager.addProfile(anna);  // listed already: nothing
  EXPECT_EQ(manager.getProfileCount(), 2u);
  EXPECT_EQ(manager.getProfile(1), ben);
  // An index past the end gives null rather than failing, and the search by name distinguishes
  // upper and lower case.
  EXPECT_EQ(manager.getProfile(2), nullptr);
  EXPECT_EQ(manager.findProfile(L"Ben"), ben);
  EXPECT_EQ(manager.findProfile(L"ben"), nullptr);
  EXPECT_EQ(manager.getActiveProfile(), anna);

  manager.setActiveProfile(ben);
  manager.setActiveProfile(ben);  // announced again
  manager.removeProfile(ben);     // the active one: none is active after it
  EXPECT_EQ(manager.getActiveProfile(), nullptr);
  EXPECT_EQ(manager.getProfileCount(), 1u);

  // Four announcements: adding Anna, selecting Ben twice, removing Ben. Adding Ben beside an
  // active Anna changes nothing here. The profilesChanged count of 3 comes from two additions and
  // one removal.
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"-", L"Anna"}, {L"Anna", L"Ben"}, {L"Ben", L"Ben"}, {L"Ben", L"-"}};
  EXPECT_EQ(heard.changes, expected);
  EXPECT_EQ(heard.profilesChanged, 3);

  // A profile that is not listed is not the manager's to release.
  Profil stranger(L"Stranger");
  manager.removeProfile(&stranger);
  // The object lives on the stack with its one starting reference, which must still be there.
  EXPECT_EQ(stranger.getRefCount(), 1);
  EXPECT_EQ(heard.profilesChanged, 3);
}

TEST_F(TimeProfilManagerTest, TheFileKeepsProfilesTableAndActiveProfile) {
  std::string firstSave;
  {
    TimeProfilManager manager(kFile);
    auto* anna = new Profil(L"Anna");
    anna->setShowTutorials(false);
    anna->markSeen(L"T_Start");
    anna->markSeen(L"STORY_1");
    manager.addProfile(anna);
    manager.addProfile(new Profil(L"Ben"));
    manager.setActiveProfile(manager.findProfile(L"Ben"));
    manager.getActiveProfile()->applyUnlocks();
    // The unlock goes into the shared registry, not into Ben directly, and the test never calls
    // storeUnlocks. It still has to reach the file with Ben, since it is looked for after the
    // reload.
    TimeUnlockClassManager::getInstance()
        ->findOrCreate(L"Levels", true)
        ->setUnlocked(L"Level2", true);
    manager.insertHighscore(new HighscoreEintrag(L"Anna", 37.8f));
    // One of three places is taken, so the fill adds S1 with 2000 and S2 with 1000, and both rank
    // above Anna's 37.8.
    manager.fillHighscores(3, L"S", 1000.0f, 1000.0f);
    ASSERT_TRUE(manager.save());
    firstSave = readBytes("profile.prf");
  }
  ASSERT_GE(firstSave.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(firstSave.substr(0, 2), "\xFF\xFE");

  // The registry outlives the first manager; once emptied, it can get Level2 back only from the
  // loaded profile.
  TimeUnlockClassManager::getInstance()->clear();
  TimeProfilManager manager(kFile);
  Listener heard(manager);
  ASSERT_TRUE(manager.load());
  ASSERT_EQ(manager.getProfileCount(), 2u);
  EXPECT_EQ(manager.getProfile(0)->getName(), L"Anna");
  EXPECT_FALSE(manager.getProfile(0)->isShowTutorials());
  EXPECT_FALSE(manager.getProfile(0)->shouldShow(L"STORY_1"));
  ASSERT_NE(manager.getActiveProfile(), nullptr);
  EXPECT_EQ(manager.getActiveProfile()->getName(), L"Ben");
  EXPECT_EQ(tableOf(manager), (Table{{L"S1", 2000.0f}, {L"S2", 1000.0f}, {L"Anna", 37.8f}}));
  // Loading announces twice: first that the old active profile goes, even when there was none,
  // then that Ben is active.
  EXPECT_EQ(heard.changes,
            (std::vector<std::pair<std::wstring, std::wstring>>{{L"-", L"-"}, {L"-", L"Ben"}}));
  EXPECT_EQ(heard.profilesChanged, 2);
  manager.getActiveProfile()->applyUnlocks();
  EXPECT_TRUE(
      TimeUnlockClassManager::getInstance()->findOrCreate(L"Levels", false)->contains(L"Level2"));
  // Saving what was read gives the same file.
  ASSERT_TRUE(manager.save());
  EXPECT_EQ(readBytes("profile.prf"), firstSave);
}

TEST_F(TimeProfilManagerTest, AnActiveProfileIsStoredOnlyWhenThereIsOne) {
  struct Case {
    const char* what;
    std::string file;  // UTF-8 is read as well
    bool active;
  };
  const Case cases[] = {
      {"none active", "", false},
      {"an unknown name", "<PROFILE ACTIVE_PROFIL=\"Nobody\"><PROFIL NAME=\"Anna\"/></PROFILE>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file.empty()) {
      TimeProfilManager manager(kFile);
      manager.addProfile(new Profil(L"Anna"));
      manager.removeProfile(manager.getActiveProfile());
      manager.addProfile(new Profil(L"Ben"));
      // Clears the choice explicitly, so none is active at the save whatever adding Ben to the
      // emptied list did.
      manager.setActiveProfile(nullptr);
      ASSERT_TRUE(manager.save());
      // In UTF-16 each of these letters is followed by a zero byte. The explicit length of 12
      // keeps the zeros; without it the search string would end after the first letter.
      EXPECT_EQ(readBytes("profile.prf").find(std::string("A\0C\0T\0I\0V\0E\0", 12)),
                std::string::npos);
    } else {
      writeBytes("profile.prf", c.file);
    }
    TimeProfilManager manager(kFile);
    ASSERT_TRUE(manager.load());
    EXPECT_EQ(manager.getProfileCount(), 1u);
    // A stored name that matches no profile must not fall back to the first one in the list.
    EXPECT_EQ(manager.getActiveProfile(), nullptr);
  }
}

TEST_F(TimeProfilManagerTest, NamesWithFileSyntaxDoNotSpoilTheFile) {
  {
    TimeProfilManager manager(kFile);
    manager.addProfile(new Profil(L"Max \"M\" <3>"));
    manager.insertHighscore(new HighscoreEintrag(L"a>b", 200.0f));
    manager.insertHighscore(new HighscoreEintrag(L"c\"d", 100.0f));
    ASSERT_TRUE(manager.save());
  }
  TimeProfilManager manager(kFile);
  ASSERT_TRUE(manager.load());
  ASSERT_EQ(manager.getProfileCount(), 1u);
  // Quotation marks and '>' come back as underscores, while '<' is kept.
  EXPECT_EQ(manager.getProfile(0)->getName(), L"Max _M_ <3_");
  // The active profile is found again by name, so its stored name must be altered in the same way
  // as the profile's own.
  ASSERT_NE(manager.getActiveProfile(), nullptr);
  EXPECT_EQ(tableOf(manager), (Table{{L"a_b", 200.0f}, {L"c_d", 100.0f}}));
}

TEST_F(TimeProfilManagerTest, AMissingOrBrokenFileGivesNoProfilesAndKeepsTheTable) {
  struct Case {
    const char* what;
    bool exists;
    std::string bytes;  // kept as profile.prf.bak when the file exists
  };
  const Case cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"no element", true, std::string("\xFF\xFEx\0y\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so the files of the previous round have to go first.
    std::remove("profile.prf");
    std::remove("profile.prf.bak");
    if (c.exists) {
      writeBytes("profile.prf", c.bytes);
    }
    {
      TimeProfilManager manager(kFile);
      manager.insertHighscore(new HighscoreEintrag(L"Kept", 5.0f));
      // Added before the load to show that a failed load still empties the list, while the table
      // entry above stays.
      manager.addProfile(new Profil(L"Dropped"));
      EXPECT_FALSE(manager.load());
      EXPECT_EQ(manager.getProfileCount(), 0u);
      EXPECT_EQ(manager.getActiveProfile(), nullptr);
      EXPECT_EQ(tableOf(manager), (Table{{L"Kept", 5.0f}}));
      EXPECT_EQ(std::ifstream("profile.prf.bak").good(), c.exists);
      if (c.exists) {
        EXPECT_EQ(readBytes("profile.prf.bak"), c.bytes);
      }
    }
    // Loaded, the manager wrote a good file at its end.
    TimeProfilManager again(kFile);
    // A load that returned false is enough for the manager to save at its end, so the missing or
    // broken file has been replaced by one holding the table.
    EXPECT_TRUE(again.load());
    EXPECT_EQ(tableOf(again), (Table{{L"Kept", 5.0f}}));
  }
  // The log gathers all rounds: the first message comes from the missing file, the second from
  // those that exist but cannot be read.
  const std::string log = logs_.log("logfile.log");
  EXPECT_NE(log.find("profile.prf not found: no profiles yet"), std::string::npos);
  EXPECT_NE(log.find("profile.prf cannot be read; kept as profile.prf.bak"), std::string::npos);
}

TEST_F(TimeProfilManagerTest, AFailedWriteIsReportedAndLeavesThePreviousFile) {
  {
    TimeProfilManager manager(kFile);
    manager.addProfile(new Profil(L"Anna"));
    ASSERT_TRUE(manager.save());
  }
  const std::string previous = readBytes("profile.prf");
  TimeProfilManager manager(kFile);
  ASSERT_TRUE(manager.load());
  manager.addProfile(new Profil(L"Ben"));
  // Files may not grow beyond a few bytes while the manager saves.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Going beyond RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, and save() can return false.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  // Only the soft limit is lowered; a process may raise that again up to its hard limit, so the
  // old value can be restored.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = manager.save();
  // Limit and handler are put back before the results are checked, because the limit holds for
  // every file the process writes, the log included.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  // The old contents are longer than the 8 bytes allowed, so they can only be intact if the new
  // ones were not written over them in place.
  EXPECT_EQ(readBytes("profile.prf"), previous);

  // The expected failure rests on the name being read as a file in the folder "missing", which
  // does not exist here.
  TimeProfilManager nowhere(L"missing\\profile.prf");
  EXPECT_FALSE(nowhere.save());
  EXPECT_NE(logs_.log("logfile.log").find("TimeProfilManager: cannot write missing\\profile.prf"),
            std::string::npos);
}

TEST_F(TimeProfilManagerTest, OnlyALoadedManagerSavesAtItsEnd) {
  {
    // Never loaded, so its end must not write: otherwise a manager that had not read an existing
    // file would replace it.
    TimeProfilManager manager(kFile);
    manager.addProfile(new Profil(L"NotLoaded"));
  }
  EXPECT_FALSE(std::ifstream("profile.prf").good());
  {
    TimeProfilManager manager(kFile);
    EXPECT_FALSE(manager.load());  // no file yet
    manager.addProfile(new Profil(L"Anna"));
  }
  TimeProfilManager manager(kFile);
  ASSERT_TRUE(manager.load());
  ASSERT_EQ(manager.getProfileCount(), 1u);
  EXPECT_EQ(manager.getProfile(0)->getName(), L"Anna");
}

// Whoever hears that the active profile goes (the game stores its unlocks)
// still finds it alive when profiles are loaded again.
class UnlockKeeper : public sigslot::has_slots<> {
 public:
  // Storing comes before applying, since both work with the same shared registry and the new
  // profile's unlocks would otherwise mix with those still to be stored.
  void onActive(Profil* previous, Profil* current) {
    if (previous) {
      previous->storeUnlocks();
    }
    if (current) {
      current->applyUnlocks();
    }
  }
};

TEST_F(TimeProfilManagerTest, ReloadingAnnouncesTheActiveProfileBeforeDroppingIt) {
  TimeProfilManager manager(kFile);
  UnlockKeeper keeper;
  manager.activeProfileChanged.connect(&keeper, &UnlockKeeper::onActive);
  manager.addProfile(new Profil(L"Anna"));
  TimeUnlockClassManager::getInstance()->findOrCreate(L"Levels", true);
  ASSERT_TRUE(manager.save());
  // The manager reloads over its own active profile. The old Anna is announced as leaving and has
  // her unlocks stored while still alive; then a new Anna, read from the file, becomes active.
  ASSERT_TRUE(manager.load());
  ASSERT_NE(manager.getActiveProfile(), nullptr);
  // Asked not to create the class, so a result other than null means that it is still registered
  // after the reload.
  EXPECT_NE(TimeUnlockClassManager::getInstance()->findOrCreate(L"Levels", false), nullptr);
}

}  // namespace
