/*
 * Checks an ordered list of unlocked names and the registry that keeps such lists, largely by
 * comparing the XML they write with what went in. parseUnlockNode turns node text into input, and
 * namesOf saves a list to a scratch node and reads its texts back, so that order and repeats are
 * compared as well as membership. The registry tests all work on one singleton, which the fixture
 * fetches once for each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>

namespace {

using TimeManagement::TimeUnlockClass;
using TimeManagement::TimeUnlockClassManager;
using Names = std::vector<std::wstring>;

Zelvo::XMLNode parseUnlockNode(const std::wstring& text) {
  Zelvo::XMLNode node;
  // A failed load is reported but does not stop the test; the node is returned either way.
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

// The free texts of a node, in order.
Names textsOf(const Zelvo::XMLNode& node) {
  Names texts;
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    texts.push_back(node.getProperty(i)->getValue());
  }
  return texts;
}

Names namesOf(TimeUnlockClass& unlockClass) {
  // Going through save() shows repeats and positions; contains() could not tell "a", "b", "a" from
  // "a", "b".
  Zelvo::XMLNode saved(L"UNLOCK_CLASS");
  unlockClass.save(&saved);
  return textsOf(saved);
}

TEST(TimeUnlockClass, UnlocksOnceAndLocksEveryOccurrence) {
  struct Step {
    std::wstring name;
    bool unlocked;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Names expected;
  };
  // The class starts as loaded: "a", "b", "a".
  const Case cases[] = {
      {"unlocking a listed name changes nothing", {{L"a", true}, {L"b", true}}, {L"a", L"b", L"a"}},
      {"a new name goes to the end, once", {{L"c", true}, {L"c", true}}, {L"a", L"b", L"a", L"c"}},
      {"locking removes the first and the third", {{L"a", false}}, {L"b"}},
      {"locking an unknown name changes nothing", {{L"x", false}}, {L"a", L"b", L"a"}},
      {"names differ by letter case", {{L"A", true}, {L"B", false}}, {L"a", L"b", L"a", L"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Zelvo::XMLNode node =
        parseUnlockNode(L"<UNLOCK_CLASS NAME=\"Levels\"> \"|a|\" \"|b|\" \"|a|\" </UNLOCK_CLASS>");
    // A fresh class for each case keeps the steps of one from affecting the next.
    TimeUnlockClass unlockClass(&node);
    for (const Step& step : c.steps) {
      unlockClass.setUnlocked(step.name, step.unlocked);
    }
    EXPECT_EQ(namesOf(unlockClass), c.expected);
  }
}

TEST(TimeUnlockClass, ContainsComparesExactly) {
  TimeUnlockClass unlockClass(L"Levels");
  unlockClass.setUnlocked(L"Level1", true);
  EXPECT_TRUE(unlockClass.contains(L"Level1"));
  EXPECT_FALSE(unlockClass.contains(L"level1"));
  EXPECT_FALSE(unlockClass.contains(L"Level"));
  unlockClass.clear();
  EXPECT_FALSE(unlockClass.contains(L"Level1"));
}

TEST(TimeUnlockClass, SavesAnEmptyClassAsItsNameOnly) {
  TimeUnlockClass unlockClass(L"Trophies");
  Zelvo::XMLNode saved(L"UNLOCK_CLASS");
  unlockClass.save(&saved);
  // ASSERT ends the test on a missing attribute, before the next line would dereference the null
  // pointer.
  ASSERT_NE(saved.getAttribute(L"NAME"), nullptr);
  EXPECT_EQ(saved.getAttribute(L"NAME")->getValue(), L"Trophies");
  EXPECT_EQ(saved.countProperties(), 0u);
  EXPECT_EQ(saved.countChildren(L""), 0u);
}

class TimeUnlockClassManagerTest : public ::testing::Test {
 protected:
  // Clearing on both sides drops classes an earlier test may have left and leaves none behind for
  // a later one.
  void SetUp() override { registry_->clear(); }
  void TearDown() override { registry_->clear(); }

  TimeUnlockClassManager* registry_ = TimeUnlockClassManager::getInstance();
};

TEST_F(TimeUnlockClassManagerTest, CreatesAClassOnlyWhenAsked) {
  EXPECT_EQ(registry_->findOrCreate(L"Levels", false), nullptr);
  EXPECT_TRUE(registry_->getClasses().empty());
  TimeUnlockClass* created = registry_->findOrCreate(L"Levels", true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->getName(), L"Levels");
  // Once the class exists the flag makes no difference: both calls return the same pointer and the
  // count stays at 1.
  EXPECT_EQ(registry_->findOrCreate(L"Levels", true), created);
  EXPECT_EQ(registry_->findOrCreate(L"Levels", false), created);
  EXPECT_EQ(registry_->getClasses().size(), 1u);
}

TEST_F(TimeUnlockClassManagerTest, WrittenClassesReadBackAlike) {
  const Zelvo::XMLNode stored = parseUnlockNode(
      L"<UNLOCKS>"
      L"<UNLOCK_CLASS NAME=\"Levels\"> \"|Level2|\" \"|Level1|\" </UNLOCK_CLASS>"
      L"<UNLOCK_CLASS NAME=\"Empty\"/>"
      L"<UNLOCK_CLASS NAME=\"Levels\"> \"|Level9|\" </UNLOCK_CLASS>"
      L"</UNLOCKS>");
  registry_->readFrom(&stored);
  // A repeated name is kept; lookups find the earlier class.
  ASSERT_EQ(registry_->getClasses().size(), 3u);
  // Level9 is listed only under the second "Levels", so false means the lookup returned the first.
  EXPECT_FALSE(registry_->findOrCreate(L"Levels", false)->contains(L"Level9"));

  Zelvo::XMLNode written(L"UNLOCKS");
  registry_->writeTo(&written);
  // Emptied first, so that the three classes found below can have come only from the written node.
  registry_->clear();
  EXPECT_TRUE(registry_->getClasses().empty());
  registry_->readFrom(&written);

  const std::vector<std::pair<std::wstring, Names>> expected = {
      {L"Levels", {L"Level2", L"Level1"}}, {L"Empty", {}}, {L"Levels", {L"Level9"}}};
  ASSERT_EQ(registry_->getClasses().size(), expected.size());
  // Compared by index, since a lookup by name does not reach the third class behind its namesake.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(registry_->getClasses()[i]->getName(), expected[i].first);
    EXPECT_EQ(namesOf(*registry_->getClasses()[i]), expected[i].second);
  }
}

TEST_F(TimeUnlockClassManagerTest, AnEmptyRegistryWritesNothing) {
  Zelvo::XMLNode written(L"UNLOCKS");
  registry_->writeTo(&written);
  EXPECT_EQ(written.countChildren(L""), 0u);
}

}  // namespace
