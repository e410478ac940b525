/*
 * Checks that holders, snapshots and lists of reference-counted objects take and give back exactly
 * the references they should, and in the right order. NamedObject tells a watcher through its
 * destroyed signal when it goes; FakeInterface covers objects counted through AddRef and Release.
 * In both, a new object starts with one reference, which adopt() takes over, while building a
 * holder from a raw pointer adds another. Where a test keeps raw pointers, it must release the
 * remaining reference itself.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace {

using Zelvo::NamedObject;
using Zelvo::Retained;
using Zelvo::RetainedSnapshot;

// Records the names of the objects it saw go away, and what a holder it
// watches held at that moment.
struct Watcher : sigslot::has_slots<> {
  void watch(NamedObject& object) { object.destroyed.connect(this, &Watcher::onDestroyed); }
  // Runs while the object is on its way out, so it stores a copy of the name and not the pointer,
  // which is of no use afterwards.
  void onDestroyed(NamedObject* object) {
    gone.push_back(object->getName());
    // A holder that is already empty adds a null entry, so the list also shows how many objects
    // went.
    if (holder) {
      heldWhileGoing.push_back(holder->get());
    }
  }

  const Retained<NamedObject>* holder = nullptr;
  std::vector<std::wstring> gone;
  std::vector<NamedObject*> heldWhileGoing;
};

// The returned object has a count of 1 that belongs to the caller, who must adopt or release it.
NamedObject* fresh(Watcher& watcher, const wchar_t* name) {
  auto* object = new NamedObject(name);
  watcher.watch(*object);
  return object;
}

TEST(Retained, CountsOneReferencePerHolder) {
  Watcher watcher;
  {
    Retained<NamedObject> first = Retained<NamedObject>::adopt(fresh(watcher, L"a"));
    EXPECT_EQ(first->getRefCount(), 1);
    {
      Retained<NamedObject> copy = first;
      Retained<NamedObject> alsoRetained(first.get());
      // The adopted reference plus one each for copy and alsoRetained.
      EXPECT_EQ(first->getRefCount(), 3);
      Retained<NamedObject> moved = std::move(copy);
      EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from holder is empty
      EXPECT_EQ(moved, first.get());
      // Moving handed copy's reference to moved without touching the count: four holders are in
      // scope, but one is empty.
      EXPECT_EQ(first->getRefCount(), 3);
    }
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_TRUE(watcher.gone.empty());
  }
  EXPECT_EQ(watcher.gone, std::vector<std::wstring>{L"a"});
}

TEST(Retained, AssignmentKeepsTheCountsRight) {
  Watcher watcher;
  NamedObject* a = fresh(watcher, L"a");
  NamedObject* b = fresh(watcher, L"b");
  Retained<NamedObject> holdsA = Retained<NamedObject>::adopt(a);
  Retained<NamedObject> holdsB = Retained<NamedObject>::adopt(b);

  // Assigning a holder to itself leaves the count alone.
  Retained<NamedObject>& sameA = holdsA;
  Retained<NamedObject>& sameB = holdsB;
  // Each object has a count of 1 here, so a holder that released before taking the new reference
  // would delete the object it is about to hold.
  holdsA = sameA;
  holdsB = std::move(sameB);
  EXPECT_EQ(a->getRefCount(), 1);
  EXPECT_EQ(b->getRefCount(), 1);

  holdsA = holdsB;  // a goes, b is held twice
  EXPECT_EQ(watcher.gone, std::vector<std::wstring>{L"a"});
  EXPECT_EQ(b->getRefCount(), 2);

  holdsA = nullptr;
  // holdsB is the sole holder by now, so letting go of b before taking it again would delete it.
  holdsB.reset(b);  // the same object again: still held
  EXPECT_EQ(b->getRefCount(), 1);

  // detach() empties the holder but leaves the count alone; the reference passes to the caller,
  // hence the release() below.
  NamedObject* detached = holdsB.detach();
  EXPECT_FALSE(holdsB);
  EXPECT_EQ(detached->getRefCount(), 1);
  detached->release();
  EXPECT_EQ(watcher.gone, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST(Retained, ReleasesTheOldObjectOnlyAfterHoldingTheNewOne) {
  // Whatever the old object's destruction reaches finds the holder changed.
  Watcher watcher;
  NamedObject* a = fresh(watcher, L"a");
  NamedObject* b = fresh(watcher, L"b");
  Retained<NamedObject> holder = Retained<NamedObject>::adopt(a);
  watcher.holder = &holder;

  // When a goes, the holder already points to b; when reset() lets b go, the holder is already
  // null. That gives the two entries expected below.
  holder = Retained<NamedObject>::adopt(b);
  holder.reset();

  // Both objects are gone, so b is compared as an address and not followed.
  EXPECT_EQ(watcher.heldWhileGoing, (std::vector<NamedObject*>{b, nullptr}));
}

TEST(RetainedSnapshot, KeepsMembersAliveWhileTheListLetsGoOfThem) {
  Watcher watcher;
  std::vector<Retained<NamedObject>> list;
  for (const wchar_t* name : {L"a", L"b", L"c"}) {
    list.push_back(Retained<NamedObject>::adopt(fresh(watcher, name)));
  }

  std::vector<std::wstring> visited;
  // The temporary snapshot lives until the loop ends and holds a reference to each member.
  // Clearing the list inside the loop therefore takes each count from 2 to 1, and the iteration
  // does not run over the emptied vector.
  for (NamedObject* member : RetainedSnapshot<NamedObject>(list)) {
    list.clear();  // a receiver empties the list on the first member
    visited.push_back(member->getName());
    EXPECT_TRUE(watcher.gone.empty());
  }

  EXPECT_EQ(visited, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  // The members go together with the snapshot, once the loop has ended.
  EXPECT_EQ(watcher.gone, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(Retained, ReleaseAllEmptiesTheListBeforeTheMembersGo) {
  std::vector<Retained<NamedObject>> list;
  std::vector<std::size_t> sizesSeen;
  struct SizeWatcher : sigslot::has_slots<> {
    void onDestroyed(NamedObject*) { sizes->push_back(list->size()); }
    std::vector<Retained<NamedObject>>* list = nullptr;
    std::vector<std::size_t>* sizes = nullptr;
  } watcher;
  watcher.list = &list;
  watcher.sizes = &sizesSeen;
  for (const wchar_t* name : {L"a", L"b"}) {
    auto* object = new NamedObject(name);
    object->destroyed.connect(&watcher, &SizeWatcher::onDestroyed);
    list.push_back(Retained<NamedObject>::adopt(object));
  }

  // Both destructions must find a size of 0. If members went while still in the list, a receiver
  // could see, or even change, a list that is half taken down.
  Zelvo::releaseAll(list);

  EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{0, 0}));
}

TEST(Retained, ReleaseAllTakesRawListsHoldingAReferenceEach) {
  Watcher watcher;
  // The list owns the reference each object was created with; the null entry has to be passed
  // over.
  std::vector<NamedObject*> list{fresh(watcher, L"a"), nullptr, fresh(watcher, L"b")};
  NamedObject* shared = list[2];
  // A second reference, held by the test: releaseAll() takes b from 2 to 1, so b outlives the list
  // and is released by hand at the end.
  shared->retain();

  Zelvo::releaseAll(list);

  EXPECT_TRUE(list.empty());
  EXPECT_EQ(watcher.gone, std::vector<std::wstring>{L"a"});
  EXPECT_EQ(shared->getRefCount(), 1);
  shared->release();
}

TEST(RetainedSnapshot, TakesRawListsAndSkipsNullMembers) {
  Watcher watcher;
  NamedObject* a = fresh(watcher, L"a");
  const std::vector<NamedObject*> raw{a, nullptr};
  {
    // A null member keeps its place, so size and indexes match the source list; there is just
    // nothing to retain for it.
    const RetainedSnapshot<NamedObject> snapshot(raw);
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[1], nullptr);
    EXPECT_EQ(a->getRefCount(), 2);
  }
  EXPECT_EQ(a->getRefCount(), 1);
  a->release();
}

// A platform-style interface: AddRef/Release, gone at zero, its count kept
// outside so that a test can look after it is gone.
class FakeInterface {
 public:
  explicit FakeInterface(int& count) : count_(count) { count_ = 1; }
  FakeInterface(const FakeInterface&) = delete;
  FakeInterface& operator=(const FakeInterface&) = delete;
  unsigned long AddRef() { return static_cast<unsigned long>(++count_); }
  // What is left is copied to a local first, because count_ is a member and cannot be read once
  // the object has deleted itself.
  unsigned long Release() {
    const int left = --count_;
    if (left == 0) {
      delete this;
    }
    return static_cast<unsigned long>(left);
  }

 private:
  // Being private, it keeps such an object off the stack and from being deleted elsewhere: the way
  // out is Release().
  ~FakeInterface() = default;
  int& count_;
};

// What a creator call does: stores a new object with one reference, or
// nothing when it fails.
bool create(FakeInterface** out, int& count, bool succeeds) {
  // On failure the pointer is not written, so the holder then shows whatever out() left in it.
  if (succeeds) {
    *out = new FakeInterface(count);
  }
  return succeeds;
}

TEST(Retained, HoldsPlatformInterfacesThroughAddRefAndRelease) {
  int count = 0;
  {
    Retained<FakeInterface> held;
    ASSERT_TRUE(create(held.out(), count, true));
    EXPECT_EQ(count, 1);
    {
      Retained<FakeInterface> copy = held;
      Retained<FakeInterface> moved = std::move(copy);
      // The copy added one through AddRef, the move added none.
      EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(count, 1);
    // detach() passes on the last reference, adopt() takes it without adding one, and reset()
    // gives it up, so the count goes from 1 to 0. held is empty from then on and releases nothing
    // at the end of the block.
    Retained<FakeInterface>::adopt(held.detach()).reset();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(held);
  }
  EXPECT_EQ(count, 0);
}

TEST(Retained, OutLetsGoOfThePresentObjectEvenWhenTheCreatorFails) {
  int first = 0;
  int second = 0;
  Retained<FakeInterface> held;
  ASSERT_TRUE(create(held.out(), first, true));

  // The creator overwrites the pointer, so out() must release the present object first or its
  // reference would be lost.
  ASSERT_TRUE(create(held.out(), second, true));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // Nothing is created here, so first stays untouched. That second drops to 0 shows that the
  // release happens in out() and does not depend on success.
  EXPECT_FALSE(create(held.out(), first, false));
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(held);
}

TEST(Retained, ListsOfPlatformInterfacesCountTheSameWay) {
  int a = 0;
  int b = 0;
  std::vector<FakeInterface*> raw{new FakeInterface(a), nullptr, new FakeInterface(b)};
  {
    const RetainedSnapshot<FakeInterface> snapshot(raw);
    // One reference from the list and one from the snapshot; the null between the two is skipped.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
  }
  EXPECT_EQ(a, 1);

  Zelvo::releaseAll(raw);

  EXPECT_TRUE(raw.empty());
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

}  // namespace
