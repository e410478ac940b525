/*
 * Checks which slots an emission calls, in which order and with which arguments, above all when a
 * slot changes the connections or destroys receivers while the emission runs. The first tests
 * write calls into a shared log and compare it as text, with World turning short words into
 * connections. Others put a counting policy under signals and receivers, so that the lock calls
 * show which object an operation reached. The last ones destroy and copy either side of a
 * connection: signal and receiver know of each other, so that whichever goes first is forgotten by
 * the other.
 */
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/sigslot.h>

namespace {

using Log = std::vector<std::string>;

// Sets one space between entries and none at the ends: a1 and b2 become "a1 b2", and an empty log
// gives an empty text.
std::string joined(const Log& log) {
  std::string text;
  for (const std::string& entry : log) {
    text += (text.empty() ? "" : " ") + entry;
  }
  return text;
}

// A receiver with two slots that write "<name>1" and "<name>2" into a shared
// log. The first slot then runs a one-shot action, so that a case can change
// the signal, or destroy this very receiver, from inside an emission.
struct SlotRecorder : sigslot::has_slots<> {
  SlotRecorder(std::string receiverName, Log& sharedLog)
      : name(std::move(receiverName)), log(sharedLog) {}

  void first(int&) {
    log.push_back(name + "1");
    // The action is moved into a local before it runs. An action that emits again thus finds
    // onFirst empty and does not recurse without end, and the function stays alive even when it
    // destroys this receiver.
    if (auto action = std::exchange(onFirst, nullptr)) {
      // After this call the receiver may be gone, so no member may be touched below it.
      action();
    }
  }
  void second(int&) { log.push_back(name + "2"); }

  std::string name;
  Log& log;
  std::function<void()> onFirst;
};

// One signal and the receivers a, b, c, d, connected by short words: "a1 b2"
// connects a's first slot, then b's second.
struct World {
  World() {
    for (const char* name : {"a", "b", "c", "d"}) {
      receivers[name] = std::make_unique<SlotRecorder>(name, log);
    }
  }

  // Throws for a receiver that has been destroyed, since at() does not accept a missing key.
  SlotRecorder* r(const std::string& name) { return receivers.at(name).get(); }
  void connect(const std::string& words) {
    std::istringstream in(words);
    for (std::string word; in >> word;) {
      // The letter picks the receiver and the digit its slot; whatever is not 1 means the second
      // slot.
      sig.connect(r(word.substr(0, 1)),
                  word[1] == '1' ? &SlotRecorder::first : &SlotRecorder::second);
    }
  }
  // Erasing the entry deletes the receiver, even while one of its slots is running.
  void destroy(const std::string& name) { receivers.erase(name); }
  // Leaves the log as it is, so that calls made by an emission from inside a slot are added to the
  // record of the outer one.
  void emitNested() {
    int value = 0;
    sig.emit(value);
  }
  // Starts with an empty log, so the result covers one outer emission and whatever is nested in
  // it.
  std::string emit() {
    log.clear();
    emitNested();
    return joined(log);
  }

  // Declared before the receivers and so destroyed after them, as they keep a reference to it.
  Log log;
  sigslot::signal1<int&> sig;
  std::map<std::string, std::unique_ptr<SlotRecorder>> receivers;
};

TEST(Signal, EmissionFollowsTheConnectionsItStartedWithMinusThoseRemovedMeanwhile) {
  struct Case {
    const char* what;
    const char* connections;
    std::function<void(World&)> arrange;  // runs before the first emission
    const char* firstEmission;
    const char* secondEmission;
  };
  // The one-shot actions are used up in the first emission, so the second shows what lasting
  // effect they had on the connections. As an example, when b emits again, the outer emission logs
  // a1 b1, the nested one a1 b1 c1, and the outer one then finishes with c1.
  const Case cases[] = {
      {"connection made by a slot waits for the next emission", "a1 b1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.connect("c1"); }; }, "a1 b1", "a1 b1 c1"},
      {"connection made by a lone slot waits for the next emission", "a1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.connect("c1"); }; }, "a1", "a1 c1"},
      {"lone slot destroys its own receiver", "a1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.destroy("a"); }; }, "a1", ""},
      {"lone slot emits again", "a1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.emitNested(); }; }, "a1 a1", "a1"},
      {"slot disconnects its own receiver", "a1 b1 a2 c1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.sig.disconnect(w.r("a")); }; }, "a1 b1 c1",
       "b1 c1"},
      {"slot disconnects a later receiver", "a1 b1 c1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.sig.disconnect(w.r("c")); }; }, "a1 b1",
       "a1 b1"},
      {"slot destroys its own receiver", "a1 b1 a2 c1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.destroy("a"); }; }, "a1 b1 c1", "b1 c1"},
      {"slot destroys an earlier and a later receiver", "a1 b1 c1 d1",
       [](World& w) {
         // When b runs, a has already been called. Removing it must not make the emission lose its
         // place: c is skipped, and d is still reached.
         w.r("b")->onFirst = [&w] {
           w.destroy("a");
           w.destroy("c");
         };
       },
       "a1 b1 d1", "b1 d1"},
      // The new connection may get the address of one just removed; it still
      // must not count as part of the running emission.
      {"receiver disconnected and reconnected by a slot waits, then comes last", "a1 b1 b2 c1",
       [](World& w) {
         // b had two connections and gets one back, behind c. The running emission therefore calls
         // neither b1 nor b2, and the next one ends with a single b1.
         w.r("a")->onFirst = [&w] {
           w.sig.disconnect(w.r("b"));
           w.sig.connect(w.r("b"), &SlotRecorder::first);
         };
       },
       "a1 c1", "a1 c1 b1"},
      {"slot disconnects everything", "a1 b1 c1",
       [](World& w) { w.r("a")->onFirst = [&w] { w.sig.disconnect_all(); }; }, "a1", ""},
      {"slot disconnects everything and emits the emptied signal again", "a1 b1 c1",
       [](World& w) {
         // The nested emission finds no connections and logs nothing; the outer one then has
         // nobody left after a.
         w.r("a")->onFirst = [&w] {
           w.sig.disconnect_all();
           w.emitNested();
         };
       },
       "a1", ""},
      {"double connection to the same and another member", "a1 a1 a2 b1", [](World&) {},
       "a1 a1 a2 b1", "a1 a1 a2 b1"},
      {"receiver disconnected and connected again comes last", "a1 b1 c1",
       [](World& w) {
         // Runs before the first emission, so both emissions show the changed order.
         w.sig.disconnect(w.r("a"));
         w.connect("a1");
       },
       "b1 c1 a1", "b1 c1 a1"},
      {"nested emission calls everything present at its start", "a1 b1 c1",
       [](World& w) { w.r("b")->onFirst = [&w] { w.emitNested(); }; }, "a1 b1 a1 b1 c1 c1",
       "a1 b1 c1"},
      {"outer emission skips what the nested one removed", "a1 b1 c1",
       [](World& w) {
         // a gets its action only after the outer emission has called it, so the action runs in
         // the nested one. c is then gone for both emissions, which leaves a1 b1 twice.
         w.r("b")->onFirst = [&w] {
           w.r("a")->onFirst = [&w] { w.sig.disconnect(w.r("c")); };
           w.emitNested();
         };
       },
       "a1 b1 a1 b1", "a1 b1"},
  };
  for (const Case& c : cases) {
    // A new World for each case, so that connections and pending actions do not carry over.
    World w;
    w.connect(c.connections);
    // Must follow connect(), since some cases remove or reorder the connections made there.
    c.arrange(w);
    EXPECT_EQ(w.emit(), c.firstEmission) << c.what;
    EXPECT_EQ(w.emit(), c.secondEmission) << c.what;
  }
}

TEST(Signal, ReferenceArgumentsReachLaterSlotsAndTheEmitter) {
  struct Voter : sigslot::has_slots<> {
    explicit Voter(bool vetoes) : vetoes(vetoes) {}
    void vote(bool& veto, std::wstring& text) {
      // Recorded before the change, so seen holds what the earlier slots left behind.
      seen.emplace_back(veto, text);
      // An earlier veto stays: a later voter can add one but not take it back.
      veto = veto || vetoes;
      text += vetoes ? L"no" : L"yes";
    }
    bool vetoes;
    std::vector<std::pair<bool, std::wstring>> seen;
  };
  Voter against(true), inFavour(false);
  sigslot::signal2<bool&, std::wstring&> ask;
  ask.connect(&against, &Voter::vote);
  ask.connect(&inFavour, &Voter::vote);

  bool veto = false;
  std::wstring text = L">";
  ask.emit(veto, text);
  // against comes first and turns the arguments into true and >no, which is what inFavour
  // receives. inFavour keeps the veto and appends its yes, so the emitter ends up with >noyes.
  EXPECT_EQ(inFavour.seen, (std::vector<std::pair<bool, std::wstring>>{{true, L">no"}}));
  EXPECT_TRUE(veto);
  EXPECT_EQ(text, L">noyes");
}

TEST(Signal, EveryArityCallsItsSlotsAndVirtualSlotsDispatchToTheOverride) {
  struct Sum : sigslot::has_slots<> {
    virtual void none() { total += 1; }
    void one(const int& a) { total += a; }
    void two(const int& a, int b) { total += a * b; }
    void three(int a, int b, const std::wstring& c) { total += a + b + static_cast<int>(c.size()); }
    // Adds to the total first and then hands the new total back to the emitter through d.
    void four(int a, int b, int c, int& d) { d = total += a + b + c; }
    int total = 0;
  };
  struct Override : Sum {
    void none() override { total += 100; }
  };
  Override sum;
  sigslot::signal0<> s0;
  sigslot::signal1<const int&> s1;
  sigslot::signal2<const int&, int> s2;
  sigslot::signal3<int, int, const std::wstring&> s3;
  sigslot::signal4<int, int, int, int&> s4;
  // A pointer to a virtual member dispatches on the object, so naming Sum::none still runs the
  // override: 100 is added, not 1.
  s0.connect(&sum, &Sum::none);
  s1.connect(&sum, &Sum::one);
  s2.connect(&sum, &Sum::two);
  s3.connect(&sum, &Sum::three);
  s4.connect(&sum, &Sum::four);

  s0.emit();
  EXPECT_EQ(sum.total, 100);
  s1.emit(5);
  s2.emit(2, 3);
  s3.emit(1, 2, L"abc");
  int answer = 0;
  s4.emit(1, 1, 1, answer);
  // In order: 100 from none, 5 from one, 2 * 3 from two, 1 + 2 plus three characters from three,
  // and 1 + 1 + 1 from four.
  EXPECT_EQ(answer, 100 + 5 + 6 + 6 + 3);
}

// A policy that counts its lock and unlock calls, to see which object an
// operation locks and how often a receiver hears of a removal.
struct CountingPolicy {
  virtual ~CountingPolicy() = default;
  virtual void lock() { ++locks; }
  virtual void unlock() { ++unlocks; }
  int locks = 0;
  int unlocks = 0;
};

using CountedSignal = sigslot::signal1<int, CountingPolicy>;

struct CountedReceiver : sigslot::has_slots<CountingPolicy> {
  void hear(int) {
    ++calls;
    if (watched) {
      // Locks minus unlocks is the number of locks held at this moment, which neither counter
      // tells by itself.
      heldLocks = watched->locks - watched->unlocks;
    }
  }
  int calls = 0;
  const CountingPolicy* watched = nullptr;
  int heldLocks = 0;
};

TEST(Signal, DisconnectRemovesEveryConnectionOfTheReceiverAndTellsItEachTime) {
  CountedSignal sig;
  CountedReceiver twice, other, stranger;
  sig.connect(&twice, &CountedReceiver::hear);
  sig.connect(&twice, &CountedReceiver::hear);
  sig.connect(&other, &CountedReceiver::hear);
  sig.emit(0);
  EXPECT_EQ(twice.calls, 2);

  // The receiver knows the signal once: its own disconnect_all asks it once.
  int before = sig.locks;
  twice.disconnect_all();
  EXPECT_EQ(sig.locks - before, 1);
  sig.emit(0);
  // Still 2: the single request removed both connections.
  EXPECT_EQ(twice.calls, 2);

  // One signal_disconnect, and so one receiver lock, per removed connection.
  sig.connect(&twice, &CountedReceiver::hear);
  sig.connect(&twice, &CountedReceiver::hear);
  before = twice.locks;
  sig.disconnect(&twice);
  EXPECT_EQ(twice.locks - before, 2);

  before = stranger.locks;
  // A receiver without a connection to the signal is not told anything, so its lock count must not
  // move.
  sig.disconnect(&stranger);
  EXPECT_EQ(stranger.locks, before);

  sig.emit(0);
  EXPECT_EQ(twice.calls, 2);
  // other hears all three emissions, as removing twice leaves its connection alone.
  EXPECT_EQ(other.calls, 3);
}

TEST(Signal, EveryOperationBracketsItsWorkWithLockAndUnlock) {
  // Declared outside the block so that it outlives the signals, and its counts include what their
  // destruction does to it.
  CountedReceiver receiver;
  {
    CountedSignal sig;
    receiver.watched = &sig;
    sig.connect(&receiver, &CountedReceiver::hear);
    sig.emit(0);
    EXPECT_EQ(receiver.heldLocks, 1) << "the signal stays locked while its slots run";

    CountedSignal copy(sig);
    EXPECT_EQ(copy.locks, 1);
    // One lock came from connect and one from emit.
    EXPECT_EQ(sig.locks, 2) << "copying does not lock the source";
    copy.emit(0);
    copy.disconnect(&receiver);
    // Called just for its locking; whatever it binds is dropped again by the next line.
    sig.slot_duplicate(&receiver, &receiver);
    sig.disconnect_all();
    CountedSignal unheard;
    unheard.emit(0);
    EXPECT_EQ(unheard.locks, 1) << "an emission without receivers locks too";
    const CountingPolicy* objects[] = {&sig, &copy, &receiver, &unheard};
    for (const CountingPolicy* object : objects) {
      EXPECT_EQ(object->locks, object->unlocks);
    }
  }
  EXPECT_EQ(receiver.locks, receiver.unlocks);
  // One call from sig and one from its copy; the unheard signal has no receivers.
  EXPECT_EQ(receiver.calls, 2);
}

TEST(Signal, DestroyingEitherSideLeavesTheOtherClean) {
  Log log;
  auto receiver = std::make_unique<SlotRecorder>("a", log);
  auto doomed = std::make_unique<sigslot::signal1<int&>>();
  sigslot::signal1<int&> survivor;
  doomed->connect(receiver.get(), &SlotRecorder::first);
  survivor.connect(receiver.get(), &SlotRecorder::second);

  // The receiver forgets the destroyed signal, so its own destruction later
  // makes no call to it.
  doomed.reset();
  int value = 0;
  survivor.emit(value);
  EXPECT_EQ(joined(log), "a2");

  // This time the signal has to forget the receiver. The log was not cleared, so a call to the
  // destroyed receiver would show as a second entry.
  receiver.reset();
  survivor.emit(value);
  EXPECT_EQ(joined(log), "a2");
}

TEST(Signal, CopyCallsTheSameReceiversInTheSameOrderThroughItsOwnConnections) {
  Log log;
  SlotRecorder a("a", log), b("b", log);
  auto source = std::make_unique<sigslot::signal1<int&>>();
  source->connect(&a, &SlotRecorder::first);
  source->connect(&b, &SlotRecorder::second);
  source->connect(&a, &SlotRecorder::second);
  sigslot::signal1<int&> copy(*source);

  int value = 0;
  source->emit(value);
  EXPECT_EQ(joined(log), "a1 b2 a2") << "copying adds nothing to the source";
  log.clear();
  // With the source gone, the copy must still call both receivers, so it cannot lean on the
  // source's connections.
  source.reset();
  copy.emit(value);
  EXPECT_EQ(joined(log), "a1 b2 a2");

  auto c = std::make_unique<SlotRecorder>("c", log);
  copy.connect(c.get(), &SlotRecorder::first);
  // Copying must also make the new signal known to each receiver. Otherwise c could not leave
  // copyOfCopy when it is destroyed, and the emission below would call a deleted object.
  sigslot::signal1<int&> copyOfCopy(copy);
  c.reset();
  log.clear();
  copy.emit(value);
  copyOfCopy.emit(value);
  EXPECT_EQ(joined(log), "a1 b2 a2 a1 b2 a2") << "a destroyed receiver leaves both copies";
}

TEST(Signal, CopiedReceiverStartsEmptyAndSlotDuplicateBindsTheSameMembersToIt) {
  Log log;
  sigslot::signal1<int&> sig;
  SlotRecorder a("a", log);
  sig.connect(&a, &SlotRecorder::first);
  sig.connect(&a, &SlotRecorder::second);
  // The copied receiver takes over name, log and action but no connections, which is why the
  // emission below still logs just a1 a2.
  auto copy = std::make_unique<SlotRecorder>(a);
  copy->name = "z";
  int value = 0;
  sig.emit(value);
  EXPECT_EQ(joined(log), "a1 a2");

  // This changes the signal's side alone. If the copy did not learn of the signal as well, its
  // destruction further down would leave two connections to a deleted receiver.
  sig.slot_duplicate(&a, copy.get());
  copy->signal_connect(&sig);  // entering the sender set is the caller's part
  log.clear();
  sig.emit(value);
  EXPECT_EQ(joined(log), "a1 a2 z1 z2");

  copy.reset();
  log.clear();
  sig.emit(value);
  EXPECT_EQ(joined(log), "a1 a2");
}

}  // namespace
