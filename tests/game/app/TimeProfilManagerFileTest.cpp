// "profile.prf" that is not read whole, and long highscore tables.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLReader.h>
#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/ProfileSeal.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeUnlockClassManager.h>
#include <tests/core/LogFolder.h>
#include <tests/game/app/ReadOnlyFolder.h>

namespace {

using TimeManagement::HighscoreEintrag;
using TimeManagement::Profil;
using TimeManagement::TimeProfilManager;

constexpr wchar_t kProfileFile[] = L"profile.prf";

std::string readProfileFile(const char* path) {
  return testing_support::WorkFolder::read(path);
}

void writeProfileFile(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::pair<std::wstring, float>> profileTableOf(const TimeProfilManager& manager) {
  std::vector<std::pair<std::wstring, float>> table;
  for (const HighscoreEintrag* entry : manager.getTopHighscores(1000000)) {
    table.emplace_back(entry->getName(), entry->getScore());
  }
  return table;
}

class TimeProfilManagerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeManagement::TimeUnlockClassManager::getInstance()->clear();
    std::remove("profile.prf");
    std::remove("profile.prf.bak");
  }
  void TearDown() override { TimeManagement::TimeUnlockClassManager::getInstance()->clear(); }

  // A file of two players with their scores, as the game writes it.
  static std::string savedFile() {
    TimeProfilManager manager(kProfileFile);
    manager.addProfile(new Profil(L"Anna"));
    manager.addProfile(new Profil(L"Ben"));
    manager.insertHighscore(new HighscoreEintrag(L"Anna", 900.0f));
    manager.insertHighscore(new HighscoreEintrag(L"Ben", 700.0f));
    EXPECT_TRUE(manager.save());
    return readProfileFile("profile.prf");
  }

  testing_support::LogFolder logs_;
};

// A file cut short anywhere (a crash while it was written, a full disk) is
// not taken for the players' whole progress: it is kept beside before the
// save at exit writes over it.
TEST_F(TimeProfilManagerFileTest, AFileCutShortIsKeptBesideBeforeItIsWrittenOver) {
  const std::string whole = savedFile();
  for (const std::size_t cut : {whole.size() - 2, whole.size() / 2, std::size_t{40}}) {
    SCOPED_TRACE(cut);
    std::remove("profile.prf.bak");
    const std::string truncated = whole.substr(0, cut);
    writeProfileFile("profile.prf", truncated);
    {
      TimeProfilManager manager(kProfileFile);
      EXPECT_FALSE(manager.load());
    }
    EXPECT_EQ(readProfileFile("profile.prf.bak"), truncated);
    writeProfileFile("profile.prf", whole);
  }
}

TEST_F(TimeProfilManagerFileTest, AWholeFileLeavesNoBackup) {
  savedFile();
  {
    TimeProfilManager manager(kProfileFile);
    EXPECT_TRUE(manager.load());
    EXPECT_EQ(manager.getProfileCount(), 2u);
  }
  EXPECT_FALSE(std::ifstream("profile.prf.bak").good());
}

// The table is read in file order, highest first; a file in any other order
// still gives the sorted table, equal scores in file order after the ones
// already there.
TEST_F(TimeProfilManagerFileTest, ALoadedTableIsSortedWithEqualScoresInOrder) {
  const std::wstring file =
      L"<PROFILE><HIGHSCORE NAME=\"c\" WERT=\"10\"/>"
      L"<HIGHSCORE NAME=\"a\" WERT=\"30\"/><HIGHSCORE NAME=\"b1\" WERT=\"20\"/>"
      L"<HIGHSCORE NAME=\"b2\" WERT=\"20\"/></PROFILE>";
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : file) {
    bytes += static_cast<char>(c);
    bytes += '\0';
  }
  writeProfileFile("profile.prf", bytes);
  TimeProfilManager manager(kProfileFile);
  manager.insertHighscore(new HighscoreEintrag(L"b0", 20.0f));
  ASSERT_TRUE(manager.load());
  EXPECT_EQ(profileTableOf(manager),
            (std::vector<std::pair<std::wstring, float>>{
                {L"a", 30.0f}, {L"b0", 20.0f}, {L"b1", 20.0f}, {L"b2", 20.0f}, {L"c", 10.0f}}));
}

// A table of many thousand entries survives a save and a load unchanged.
TEST_F(TimeProfilManagerFileTest, ALongTableComesBackAsItWasSaved) {
  constexpr int kEntries = 20000;
  std::vector<std::pair<std::wstring, float>> saved;
  {
    TimeProfilManager manager(kProfileFile);
    for (int i = 0; i < kEntries; ++i) {
      manager.insertHighscore(
          new HighscoreEintrag(L"P" + std::to_wstring(i), static_cast<float>(i % 997)));
    }
    ASSERT_TRUE(manager.save());
    saved = profileTableOf(manager);
  }
  TimeProfilManager manager(kProfileFile);
  ASSERT_TRUE(manager.load());
  EXPECT_EQ(profileTableOf(manager), saved);
}

// Records what the manager tells the game about its file.
struct ProfileFileNotes : sigslot::has_slots<> {
  explicit ProfileFileNotes(TimeProfilManager& manager) {
    manager.damageFound.connect(this, &ProfileFileNotes::onDamage);
    manager.saveFailed.connect(this, &ProfileFileNotes::onSaveFailed);
  }
  void onDamage(const std::wstring& kept) { damage.push_back(kept); }
  void onSaveFailed(const std::wstring& path) { notSaved.push_back(path); }
  std::vector<std::wstring> damage;
  std::vector<std::wstring> notSaved;
};

// The UTF-16LE bytes of a text in a file the game wrote.
std::size_t profileTextAt(const std::string& bytes, const std::string& ascii) {
  std::string units;
  for (const char c : ascii) {
    units += c;
    units += '\0';
  }
  return bytes.find(units);
}

// One changed byte inside a file that still ends correctly, wherever it
// lies (a name, a score, the checksum itself), is noticed: the load says
// so, the file as it was is kept beside and the game is told; what could
// be read is there.
TEST_F(TimeProfilManagerFileTest, OneDamagedByteIsNoticedAndTheFileKeptBeside) {
  const std::string whole = savedFile();
  const struct {
    const char* where;
    std::size_t at;
    char byte;
  } cases[] = {
      {"a player's name", profileTextAt(whole, "Ben") + 2, 'X'},
      {"a score", profileTextAt(whole, "WERT=\"9") + 12, '1'},
      {"the checksum", profileTextAt(whole, "CHECKSUM=\"") + 20, 'Z'},
      {"a line end", profileTextAt(whole, "\n"), ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_LT(c.at, whole.size());
    std::remove("profile.prf.bak");
    std::string damaged = whole;
    ASSERT_NE(damaged[c.at], c.byte);
    damaged[c.at] = c.byte;
    writeProfileFile("profile.prf", damaged);
    TimeProfilManager manager(kProfileFile);
    const ProfileFileNotes notes(manager);
    EXPECT_FALSE(manager.load());
    EXPECT_EQ(readProfileFile("profile.prf.bak"), damaged);
    EXPECT_EQ(notes.damage, std::vector<std::wstring>{L"profile.prf.bak"});
    EXPECT_EQ(manager.getProfileCount(), 2u);
    manager.clear();
  }
  EXPECT_NE(logs_.log("logfile.log")
                .find("profile.prf is damaged (its checksum does not match); kept as "
                      "profile.prf.bak"),
            std::string::npos);

  // A file from before the checksum reads whole, as it always did.
  std::string unsealed = whole;
  const std::size_t check = profileTextAt(whole, " CHECKSUM=\"");
  unsealed.erase(check, 2 * std::string(" CHECKSUM=\"00000000\"").size());
  writeProfileFile("profile.prf", unsealed);
  std::remove("profile.prf.bak");
  TimeProfilManager manager(kProfileFile);
  const ProfileFileNotes notes(manager);
  EXPECT_TRUE(manager.load());
  EXPECT_EQ(manager.getProfileCount(), 2u);
  EXPECT_TRUE(notes.damage.empty());
  EXPECT_FALSE(std::ifstream("profile.prf.bak").good());
}

// A table too large for the reader's bound is written without its lowest
// entries, so that the file reads back at the next start with every player
// and the best scores.
TEST_F(TimeProfilManagerFileTest, ATableTooLargeForTheReaderLeavesItsLowestEntriesOut) {
  const std::wstring longName(400, L'n');
  // About 0.9 kB an entry: the table alone comes to some 18 MB.
  constexpr int kEntries = 20000;
  std::size_t kept = 0;
  {
    TimeProfilManager manager(kProfileFile);
    manager.addProfile(new Profil(L"Anna"));
    for (int i = kEntries; i > 0; --i) {
      manager.insertHighscore(
          new HighscoreEintrag(longName + std::to_wstring(i), static_cast<float>(i)));
    }
    const ProfileFileNotes notes(manager);
    ASSERT_TRUE(manager.save());
    EXPECT_TRUE(notes.notSaved.empty());
    EXPECT_EQ(manager.getTopHighscores(kEntries + 1).size(), std::size_t{kEntries})
        << "the table in memory stays whole";
  }
  const std::string bytes = readProfileFile("profile.prf");
  EXPECT_LE(bytes.size(), static_cast<std::size_t>(Zelvo::kXMLMaxFileBytes));
  EXPECT_GT(bytes.size(), static_cast<std::size_t>(Zelvo::kXMLMaxFileBytes) - 2048);
  {
    TimeProfilManager manager(kProfileFile);
    ASSERT_TRUE(manager.load());
    EXPECT_EQ(manager.getProfileCount(), 1u);
    const std::vector<HighscoreEintrag*> table = manager.getTopHighscores(kEntries);
    kept = table.size();
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, std::size_t{kEntries});
    EXPECT_EQ(table.front()->getScore(), static_cast<float>(kEntries));
    EXPECT_EQ(table.back()->getScore(), static_cast<float>(kEntries - kept + 1));
    manager.clear();
  }
  EXPECT_NE(logs_.log("logfile.log")
                .find("the highscore table is too large for the file: its lowest " +
                      std::to_string(kEntries - kept) + " entries are not saved"),
            std::string::npos);
}

// Every changed byte of the checksum attribute itself, its quotes and its
// name as much as its digits, is damage: read as a file from before the
// checksum, the quotes' damage would have lost the attribute after it (the
// active player) without a word. The file as it was is kept beside, the
// game is told, and the file written next is whole and sealed again.
TEST_F(TimeProfilManagerFileTest, EveryChangedByteOfTheChecksumAttributeIsDamage) {
  const std::string whole = savedFile();
  const std::size_t attribute = profileTextAt(whole, " CHECKSUM=\"");
  ASSERT_NE(attribute, std::string::npos);
  // Units from the blank before the attribute.
  const struct {
    const char* what;
    std::size_t first;
    std::size_t units;
  } parts[] = {
      {"the blank before it", 0, 1}, {"its name", 1, 8},    {"its equals sign", 9, 1},
      {"its opening quote", 10, 1},  {"its digits", 11, 8}, {"its closing quote", 19, 1},
  };
  for (const auto& part : parts) {
    for (std::size_t at = attribute + 2 * part.first;
         at < attribute + 2 * (part.first + part.units); ++at) {
      for (const char change : {'\x01', '\x20'}) {
        SCOPED_TRACE(std::string(part.what) + " at byte " + std::to_string(at) + " xor " +
                     std::to_string(change));
        std::string damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ change);
        ASSERT_EQ(TimeManagement::ProfileSeal::check(
                      {reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()}),
                  TimeManagement::ProfileSeal::State::Damaged);
        std::remove("profile.prf.bak");
        writeProfileFile("profile.prf", damaged);
        {
          TimeProfilManager manager(kProfileFile);
          const ProfileFileNotes notes(manager);
          EXPECT_FALSE(manager.load());
          EXPECT_EQ(notes.damage, std::vector<std::wstring>{L"profile.prf.bak"});
        }
        EXPECT_EQ(readProfileFile("profile.prf.bak"), damaged);
        const std::string rewritten = readProfileFile("profile.prf");
        EXPECT_EQ(TimeManagement::ProfileSeal::check(
                      {reinterpret_cast<const std::uint8_t*>(rewritten.data()), rewritten.size()}),
                  TimeManagement::ProfileSeal::State::Intact);
      }
    }
  }
}

// A file from before the checksum cannot tell a changed byte, but the
// reader shows where one cost something: a part renamed, or an attribute
// whose quote it broke, is left out. Such a file is kept beside before it
// is written over, and the game is told; what could be read is there.
TEST_F(TimeProfilManagerFileTest, AnOldFileThatLosesSomethingIsKeptBesideAndTold) {
  std::string old = savedFile();
  old.erase(profileTextAt(old, " CHECKSUM=\""), 2 * std::string(" CHECKSUM=\"00000000\"").size());
  const struct {
    const char* what;
    const char* text;
    std::size_t unit;
    char byte;
    std::size_t profiles;
    std::size_t entries;
  } cases[] = {
      {"an entry's element", "<HIGHSCORE NAME=\"Ben\"", 9, 'F', 2, 1},
      {"a score's name", "WERT=\"7", 3, 'U', 2, 2},
      {"a score's quote", "WERT=\"7", 5, '#', 2, 2},
      {"a name's closing quote", "NAME=\"Anna\" WERT", 10, '#', 2, 2},
      {"the active player's name", "ACTIVE_PROFIL=\"Anna", 17, 'm', 2, 2},
      {"a profile's part", "<TUTORIAL", 8, 'M', 2, 2},
      {"a profile's element", "<PROFIL NAME=\"Ben", 6, 'M', 1, 0},
      {"the active player's quote", "ACTIVE_PROFIL=\"Anna", 14, '#', 2, 2},
      {"a list's closing tag", "</STORY>", 6, 'X', 1, 0},
      {"an entry's '<'", "<HIGHSCORE NAME=\"Ben\"", 0, ';', 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t at = profileTextAt(old, c.text);
    ASSERT_NE(at, std::string::npos);
    std::string damaged = old;
    ASSERT_NE(damaged[at + 2 * c.unit], c.byte);
    damaged[at + 2 * c.unit] = c.byte;
    std::remove("profile.prf.bak");
    writeProfileFile("profile.prf", damaged);
    {
      TimeProfilManager manager(kProfileFile);
      const ProfileFileNotes notes(manager);
      manager.load();
      EXPECT_EQ(notes.damage, std::vector<std::wstring>{L"profile.prf.bak"});
      EXPECT_EQ(manager.getProfileCount(), c.profiles);
      EXPECT_EQ(manager.getTopHighscores(10).size(), c.entries);
    }
    EXPECT_EQ(readProfileFile("profile.prf.bak"), damaged);
  }
  EXPECT_NE(logs_.log("logfile.log")
                .find("profile.prf has no checksum and holds what the game cannot read; kept as "
                      "profile.prf.bak"),
            std::string::npos);
}

// A folder that takes no file: full (no file may grow beyond a few bytes),
// read-only, or a file where the folder should be. The save says so and
// tells the game where; the file there before is left as it was, and
// nothing else is left behind.
TEST_F(TimeProfilManagerFileTest, ASaveIntoAFolderThatTakesNoFileFailsAndKeepsThePreviousFile) {
  namespace fs = std::filesystem;
  fs::remove_all("saves");
  fs::create_directory("saves");
  const std::string previous = savedFile();
  writeProfileFile("saves/profile.prf", previous);
  writeProfileFile("in-the-way", "a file");
  const auto full = [](const std::function<void()>& save) {
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{8, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    save();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
  };
  const auto readOnly = [](const std::function<void()>& save) {
    const game_app_test::ReadOnlyFolder folder("saves");
    save();
  };
  const auto plain = [](const std::function<void()>& save) { save(); };
  const struct {
    const char* what;
    const wchar_t* path;
    std::function<void(const std::function<void()>&)> around;
  } cases[] = {
      {"a full folder", L"saves\\profile.prf", full},
      {"a read-only folder", L"saves\\profile.prf", readOnly},
      {"a file in place of the folder", L"in-the-way\\profile.prf", plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimeProfilManager manager(c.path);
    manager.addProfile(new Profil(L"Cleo"));
    const ProfileFileNotes notes(manager);
    bool saved = true;
    c.around([&] { saved = manager.save(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(notes.notSaved, std::vector<std::wstring>{c.path});
    EXPECT_EQ(readProfileFile("saves/profile.prf"), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator("saves"), fs::directory_iterator()), 1);
    EXPECT_EQ(readProfileFile("in-the-way"), "a file");
  }
}

}  // namespace
