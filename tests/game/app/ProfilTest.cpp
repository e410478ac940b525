/*
 * Checks what a player profile remembers: which tutorials and story steps were seen, whether
 * tutorials are wanted, and which unlocks are its own. Profiles are built from a name or from a
 * parsed element, and are compared through the text they save. The unlock tests also use the
 * program-wide registry, which holds one profile's unlocks at a time: applying puts a profile's
 * classes there, storing takes them back, and a save in between reads the registry.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/Profil.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>

namespace {

using TimeManagement::Profil;
using TimeManagement::TimeUnlockClassManager;

Zelvo::XMLNode parseProfilNode(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

// A profile's "PROFIL" element as the file would hold it.
std::string savedText(Profil& profile) {
  Zelvo::XMLNode element(L"PROFIL");
  profile.save(&element);
  std::ostringstream bytes;
  element.writeUTF16(bytes, 0);
  return bytes.str();
}

// An id that starts with "STORY" ignores the show setting and is held back only once it was seen
// itself; seeing STORY_2 does not hide STORY_1. Any other id needs the setting on and must be
// unseen. wantsTutorial leaves out the seen part, so it stays true for a seen id while the setting
// is on.
TEST(Profil, ShowsStoryStepsOnceAndOtherTutorialsOnlyWhenWanted) {
  struct Case {
    bool show;
    std::vector<std::wstring> seen;
    std::wstring id;
    bool shouldShow;
    bool wants;
  };
  const Case cases[] = {
      {false, {}, L"STORY_1", true, true},
      {false, {L"STORY_1"}, L"STORY_1", false, true},
      {true, {L"STORY_2"}, L"STORY_1", true, true},
      {false, {}, L"T_Start", false, false},
      {true, {}, L"T_Start", true, true},
      {true, {L"T_Start", L"T_Start"}, L"T_Start", false, true},
      // "STORY" elsewhere than at the start, or in other letters: ordinary.
      {false, {}, L"T_STORY", false, false},
      {true, {L"T_STORY"}, L"T_STORY", false, true},
      {false, {}, L"story_1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id.begin(), c.id.end()));
    Profil profile(L"Anna");
    profile.setShowTutorials(c.show);
    for (const std::wstring& id : c.seen) {
      profile.markSeen(id);
    }
    EXPECT_EQ(profile.shouldShow(c.id), c.shouldShow);
    EXPECT_EQ(profile.wantsTutorial(c.id), c.wants);
  }
}

TEST(Profil, ResetsForgetWhatWasSeen) {
  Profil profile(L"Anna");
  profile.markSeen(L"T_Start");
  profile.markSeen(L"STORY_1");
  // The two resets cover separate sets: this one leaves STORY_1 seen, and only resetStory brings
  // it back.
  profile.resetTutorials();
  EXPECT_TRUE(profile.shouldShow(L"T_Start"));
  EXPECT_FALSE(profile.shouldShow(L"STORY_1"));
  profile.resetStory();
  EXPECT_TRUE(profile.shouldShow(L"STORY_1"));
}

TEST(Profil, ReadsTheFirstOfEachPartAndSavesInFileOrder) {
  const Zelvo::XMLNode element = parseProfilNode(
      L"<PROFIL NAME=\"Anna\">"
      L"<STORY> \"|STORY_1|\" </STORY>"
      L"<TUTORIAL SHOW=\"0\"> \"|T_Start|\" \"|T_Start|\" </TUTORIAL>"
      L"<UNLOCKS><UNLOCK_CLASS NAME=\"Levels\"> \"|Level1|\" </UNLOCK_CLASS></UNLOCKS>"
      L"<TUTORIAL SHOW=\"1\"> \"|T_Other|\" </TUTORIAL>"
      L"<STORY> \"|STORY_9|\" </STORY>"
      L"<UNLOCKS><UNLOCK_CLASS NAME=\"Other\"/></UNLOCKS>"
      L"</PROFIL>");
  Profil profile(&element);
  EXPECT_EQ(profile.getName(), L"Anna");
  EXPECT_FALSE(profile.isShowTutorials());
  EXPECT_FALSE(profile.shouldShow(L"STORY_1"));
  // STORY_9 stands only in the second STORY element, which is ignored, so it still counts as
  // unseen.
  EXPECT_TRUE(profile.shouldShow(L"STORY_9"));

  const Zelvo::XMLNode expected = parseProfilNode(
      L"<PROFIL NAME=\"Anna\">"
      L"<TUTORIAL SHOW=\"0\"> \"|T_Start|\" \"|T_Start|\" </TUTORIAL>"
      L"<STORY> \"|STORY_1|\" </STORY>"
      L"<UNLOCKS><UNLOCK_CLASS NAME=\"Levels\"> \"|Level1|\" </UNLOCK_CLASS></UNLOCKS>"
      L"</PROFIL>");
  Profil reference(&expected);
  // The input has STORY before TUTORIAL, but the save puts TUTORIAL first. The repeated T_Start is
  // kept twice, and nothing of the later duplicate elements is left.
  EXPECT_EQ(savedText(profile), savedText(reference));
  // And what was saved reads back to the same.
  const Zelvo::XMLNode resaved = [&] {
    Zelvo::XMLNode node(L"PROFIL");
    profile.save(&node);
    return node;
  }();
  Profil again(&resaved);
  EXPECT_EQ(savedText(again), savedText(profile));
}

TEST(Profil, ANewProfileShowsTutorialsAndSavesEmptyParts) {
  Profil profile(L"Ben");
  Zelvo::XMLNode element(L"PROFIL");
  profile.save(&element);
  // All three parts are written even when there is nothing to put in them.
  ASSERT_EQ(element.countChildren(L""), 3u);
  EXPECT_EQ(element.getChild(L"", 0)->name, L"TUTORIAL");
  EXPECT_EQ(element.getChild(L"TUTORIAL")->getAttribute(L"SHOW")->getValue(), L"1");
  EXPECT_EQ(element.getChild(L"", 1)->name, L"STORY");
  EXPECT_EQ(element.getChild(L"", 2)->name, L"UNLOCKS");
  EXPECT_EQ(element.getChild(L"UNLOCKS")->countChildren(L""), 0u);
}

class ProfilUnlocks : public ::testing::Test {
 protected:
  // The registry outlives each test, so it is emptied on both sides to keep classes from leaking
  // between tests.
  void SetUp() override { registry_->clear(); }
  void TearDown() override { registry_->clear(); }

  // Goes through a real save, so it shows what would reach the file, whether that comes from the
  // registry or from the profile's own copy.
  static std::vector<std::wstring> storedClasses(Profil& profile) {
    Zelvo::XMLNode element(L"PROFIL");
    profile.save(&element);
    std::vector<std::wstring> names;
    const Zelvo::XMLNode* unlocks = element.getChild(L"UNLOCKS");
    for (unsigned int i = 0; i < unlocks->countChildren(L""); ++i) {
      names.push_back(
          unlocks->getChild(L"", static_cast<int>(i))->getAttribute(L"NAME")->getValue());
    }
    return names;
  }

  TimeUnlockClassManager* registry_ = TimeUnlockClassManager::getInstance();
};

TEST_F(ProfilUnlocks, TravelBetweenTheProfileAndTheRegistry) {
  const Zelvo::XMLNode element = parseProfilNode(
      L"<PROFIL NAME=\"Anna\"><UNLOCKS><UNLOCK_CLASS NAME=\"Levels\"> \"|Level1|\" "
      L"</UNLOCK_CLASS></UNLOCKS></PROFIL>");
  Profil anna(&element);
  Profil ben(L"Ben");
  // Stands for content of an earlier profile. Applying Anna's unlocks must replace it, not add to
  // it, which is why one class is expected below.
  registry_->findOrCreate(L"Leftover", true);

  anna.applyUnlocks();
  ASSERT_EQ(registry_->getClasses().size(), 1u);
  EXPECT_TRUE(registry_->findOrCreate(L"Levels", false)->contains(L"Level1"));

  // While live, a save writes what the registry holds now.
  registry_->findOrCreate(L"Trophies", true);
  EXPECT_EQ(storedClasses(anna), (std::vector<std::wstring>{L"Levels", L"Trophies"}));

  // Stored back, the profile keeps its unlocks; the registry's later content
  // is no longer its own.
  anna.storeUnlocks();
  // Ben has no unlocks yet, so applying his empties the registry. Without the store before it,
  // Trophies would be lost to Anna.
  ben.applyUnlocks();
  EXPECT_TRUE(registry_->getClasses().empty());
  registry_->findOrCreate(L"BensOwn", true);
  // Anna is no longer live, so her save uses her stored copy and must not pick up BensOwn, while
  // Ben's save reads the registry.
  EXPECT_EQ(storedClasses(anna), (std::vector<std::wstring>{L"Levels", L"Trophies"}));
  EXPECT_EQ(storedClasses(ben), (std::vector<std::wstring>{L"BensOwn"}));
  ben.storeUnlocks();
  anna.applyUnlocks();
  EXPECT_NE(registry_->findOrCreate(L"Trophies", false), nullptr);
  // With false the call only looks up and gives null for an unknown class, so the check itself
  // adds nothing to the registry.
  EXPECT_EQ(registry_->findOrCreate(L"BensOwn", false), nullptr);
}

}  // namespace
