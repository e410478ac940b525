// "profile.prf" that is not read whole, and long highscore tables.

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeUnlockClassManager.h>
#include <tests/core/LogFolder.h>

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

}  // namespace
