/*
 * Checks the ids, reference counts, names, signals and log lines of NamedObject. An object starts
 * with one reference, and the release that takes the last one emits destroyed and deletes it.
 * rename() emits a signal and writes a log line, while load() and assignment change the name
 * silently. Ids come from one static counter, so the tests work out expected ids from a value read
 * at run time. Listener records the signals, and the fixture's log() returns what the objects have
 * written so far.
 */
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <core/NamedObject.h>
#include <core/XMLNode.h>
#include <tests/core/LogFolder.h>

namespace {

using Named = Zelvo::NamedObject;
using Zelvo::XMLAttribute;
using Zelvo::XMLNode;

// Runs each test in a scratch folder whose "logs\logfile.log" receives the
// program-wide log, with the log in its initial state (every level printed).
class NamedObjectTest : public ::testing::Test {
 protected:
  std::string log() const { return logs_.log("logfile.log"); }

  testing_support::LogFolder logs_;
};

struct Listener : sigslot::has_slots<> {
  void listenTo(Named& object) {
    object.destroyed.connect(this, &Listener::onDestroyed);
    object.nameChanged.connect(this, &Listener::onRenamed);
  }
  // Copies the name during the signal, because the object is gone once its destruction has
  // finished.
  void onDestroyed(Named* object) { destroyedNames.push_back(object->getName()); }
  // The pointer is kept only to be compared with the sender's address.
  void onRenamed(Named* object, const std::wstring& newName, const std::wstring& oldName) {
    renames.emplace_back(object, newName, oldName);
  }

  std::vector<std::wstring> destroyedNames;
  std::vector<std::tuple<Named*, std::wstring, std::wstring>> renames;
};

// Adds one NAME attribute for each entry, in order, so a node can carry none or several.
XMLNode nodeNamed(const std::vector<std::wstring>& names) {
  XMLNode node(L"OBJEKT");
  for (const std::wstring& name : names) {
    node.addAttribute(new XMLAttribute(L"NAME", name));
  }
  return node;
}

TEST_F(NamedObjectTest, EveryConstructorTakesTheNextIdAndOneReference) {
  const XMLNode withName = nodeNamed({L"Lager", L"Zweiter"});
  const XMLNode withoutName = nodeNamed({});
  // The counter holds the next id to be given. Creating another NamedObject between here and the
  // last constructor below would shift all the expected numbers.
  const std::int32_t first = Named::idCounter;
  const Named named(L"Kiste");
  const Named unnamed;
  const Named copy(named);
  const Named fromNode(&withName);
  const Named fromBareNode(&withoutName);
  const Named fromNoNode(static_cast<const XMLNode*>(nullptr));

  // An object without a name is named after its own id: the second one built is first + 1, the
  // fifth first + 4. Where a node has two NAME attributes, the first one counts.
  const struct {
    const Named& object;
    std::wstring name;
  } cases[] = {
      {named, L"Kiste"},
      {unnamed, std::to_wstring(first + 1)},
      {copy, L"Kiste"},
      {fromNode, L"Lager"},
      {fromBareNode, std::to_wstring(first + 4)},
      {fromNoNode, std::to_wstring(first + 5)},
  };
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(cases)); ++i) {
    EXPECT_EQ(cases[i].object.getID(), first + i);
    EXPECT_EQ(cases[i].object.getName(), cases[i].name);
    EXPECT_EQ(cases[i].object.getRefCount(), 1);
  }
  EXPECT_EQ(Named::idCounter, first + 6);
}

TEST_F(NamedObjectTest, EveryLifeEventWritesOneInformationLine) {
  {
    // Locals are destroyed in reverse order, so the copy, called Lager by then, logs its end
    // before the original. Renaming to the same name still writes a line.
    Named crate(L"Kiste");
    Named copy(crate);
    copy.rename(L"Lager");
    copy.rename(L"Lager");
  }
  EXPECT_EQ(log(),
            "NamedObject: Kiste created\n"
            "NamedObject: Kiste copied\n"
            "NamedObject: Kiste renamed in Lager\n"
            "NamedObject: Lager renamed in Lager\n"
            "NamedObject: Lager deleted\n"
            "NamedObject: Kiste deleted\n");

  // Level 1: a threshold of exactly 1 still lets them through, the default
  // thresholds of a running game keep them out.
  Zelvo::globalLog().setThreshold(1, Zelvo::LogMask::Information);
  { Named heard(L"Laut"); }
  // The file still holds the lines from above, so from here on single lines are searched for
  // instead of comparing the whole text.
  EXPECT_NE(log().find("NamedObject: Laut created\n"), std::string::npos);
  Zelvo::globalLog().setThreshold(2, Zelvo::LogMask::Information);
  { Named quiet(L"Leise"); }
  EXPECT_EQ(log().find("Leise"), std::string::npos);
}

TEST_F(NamedObjectTest, CopyStartsWithOneReferenceAndWithoutConnections) {
  struct Pinged : Named {
    using Named::Named;
    void onPing() { ++pings; }
    int pings = 0;
  };
  sigslot::signal0<> ping;
  Listener listener;
  Pinged source(L"Kiste");
  // With two references on the source, a copy that took over the count would show 2 instead of 1.
  source.retain();
  listener.listenTo(source);
  ping.connect(&source, &Pinged::onPing);
  {
    Pinged copy(source);
    EXPECT_EQ(copy.getID(), source.getID() + 1);
    EXPECT_EQ(copy.getName(), L"Kiste");
    EXPECT_EQ(copy.getRefCount(), 1);
    ping.emit();
    EXPECT_EQ(copy.pings, 0);
    copy.rename(L"Lager");
  }
  // The copy was renamed and destroyed in the block above, and neither event reached the source's
  // listener.
  EXPECT_TRUE(listener.renames.empty());
  EXPECT_TRUE(listener.destroyedNames.empty());
  // The source did get the ping, so the copy's zero is not due to a dead signal.
  EXPECT_EQ(source.pings, 1);
}

TEST_F(NamedObjectTest, LastReleaseDeletesTheObjectAfterAnnouncingIt) {
  Listener listener;
  // Has to come from new, because the last release() deletes it. The count goes from 1 up to 3,
  // down to 1 after two releases, and the third one ends it.
  Named* crate = new Named(L"Kiste");
  listener.listenTo(*crate);
  crate->retain();
  crate->retain();
  crate->release();
  crate->release();
  EXPECT_EQ(crate->getRefCount(), 1);
  EXPECT_TRUE(listener.destroyedNames.empty());
  // crate dangles after this call, so only the recorded name may be read.
  crate->release();
  EXPECT_EQ(listener.destroyedNames, std::vector<std::wstring>{L"Kiste"});
}

TEST_F(NamedObjectTest, ReleaseAtZeroOnlyWarns) {
  // Released once more while being deleted, when its count is 0 already.
  struct LateReleaser : sigslot::has_slots<> {
    // This call must neither delete the object again nor emit destroyed again, which would lead
    // straight back here.
    void onDestroyed(Named* object) { object->release(); }
  };
  // The warning has level 25: a threshold of 25 lets it through and 26 keeps it out.
  const struct {
    int warningThreshold;
    const char* expectedLog;
  } cases[] = {
      {25, "\"Kiste\" Release() on Objekt with Zero RefCount !\n"},
      {26, ""},
  };
  for (const auto& c : cases) {
    // Reopening starts with an empty file, so the second case does not see the first one's
    // warning. The information threshold of 200 keeps out the lines about creation and deletion,
    // which leaves the warning alone to compare.
    Zelvo::reopenLogFiles();
    Zelvo::globalLog().setThreshold(200, Zelvo::LogMask::Information);
    Zelvo::globalLog().setThreshold(c.warningThreshold, Zelvo::LogMask::Warning);
    LateReleaser releaser;
    Named* crate = new Named(L"Kiste");
    crate->destroyed.connect(&releaser, &LateReleaser::onDestroyed);
    crate->release();
    EXPECT_EQ(log(), c.expectedLog) << c.warningThreshold;
  }
}

TEST_F(NamedObjectTest, RenameAnnouncesTheNewAndTheOldNameEvenWhenUnchanged) {
  const struct {
    const wchar_t* from;
    const wchar_t* to;
  } cases[] = {{L"Kiste", L"Lager"}, {L"Kiste", L"Kiste"}};
  for (const auto& c : cases) {
    Named crate(c.from);
    Listener listener;
    listener.listenTo(crate);
    crate.rename(c.to);
    EXPECT_EQ(crate.getName(), c.to);
    ASSERT_EQ(listener.renames.size(), 1u);
    // The signal passes the new name before the old one.
    EXPECT_EQ(listener.renames[0],
              std::make_tuple(&crate, std::wstring(c.to), std::wstring(c.from)));
  }
}

TEST_F(NamedObjectTest, LoadTakesTheNameQuietlyAndSaveAddsOneWithoutReplacing) {
  Named crate(L"Kiste");
  Listener listener;
  listener.listenTo(crate);
  // Taken after construction, whose line is already in the log, so that any later difference comes
  // from load().
  const std::string logBefore = log();

  const XMLNode bare = nodeNamed({});
  // A node without NAME and a null node both leave the name alone.
  crate.load(&bare);
  crate.load(nullptr);
  EXPECT_EQ(crate.getName(), L"Kiste");
  const XMLNode named = nodeNamed({L"Lager", L"Zweiter"});
  crate.load(&named);
  EXPECT_EQ(crate.getName(), L"Lager");
  EXPECT_TRUE(listener.renames.empty());
  EXPECT_EQ(log(), logBefore);

  // Saving never replaces an existing "NAME"; it only appends.
  XMLNode bareTarget = nodeNamed({});
  XMLNode namedTarget = nodeNamed({L"Alt"});
  crate.save(&bareTarget);
  crate.save(&namedTarget);
  crate.save(nullptr);
  EXPECT_EQ(bareTarget.getAttribute(L"NAME")->getValue(), L"Lager");
  // The saved name was appended behind Alt, and getAttribute() returns the first match.
  EXPECT_EQ(namedTarget.getAttribute(L"NAME")->getValue(), L"Alt");
}

TEST_F(NamedObjectTest, AssignmentTakesOnlyTheName) {
  Named target(L"Ziel");
  target.retain();
  Listener listener;
  listener.listenTo(target);
  const std::int32_t id = target.getID();
  const Named source(L"Quelle");
  const std::string logBefore = log();

  target = source;
  EXPECT_EQ(target.getName(), L"Quelle");
  EXPECT_EQ(target.getID(), id);
  EXPECT_EQ(target.getRefCount(), 2);
  EXPECT_EQ(log(), logBefore);
  target.rename(L"Neu");
  // One entry shows two things: the listener's connection survived the assignment, and the
  // assignment itself announced no rename.
  EXPECT_EQ(listener.renames.size(), 1u);
}

}  // namespace
