/*
 * Plays cues from the fixture's small banks and checks their reference counts, their stop signals
 * and their place in the bank's list of playing 3D cues. Each test starts the interface with or
 * without 3D, gets cues from play2D or play3D, and gives back its own reference with release(). No
 * audio device is involved: time passes only when runFor advances the manual clock and calls
 * update, so a test decides in which step a wave ends.
 */
#include <tests/sound/SoundFixture.h>

namespace sound_test {
namespace {

using PlayingSoundCue = SoundTest;

// Records the objects that were deleted.
struct DeleteRecorder : sigslot::has_slots<> {
  // Only the address is kept, for comparison with the cue that reported its stop; the object
  // behind it is gone by then.
  void onDestroyed(Zelvo::NamedObject* object) { deleted.push_back(object); }
  std::vector<Zelvo::NamedObject*> deleted;
};

TEST_F(PlayingSoundCue, Plays2DCuesByNameOrIndex) {
  Zelvo::Soundbank& bank = startWithBanks(false);
  EXPECT_EQ(bank.play2D(L"Unbekannt", true), nullptr);
  // Cue names are matched with their case: the bank has "Klick", so "klick" is as unknown as
  // "Unbekannt".
  EXPECT_EQ(bank.play2D(L"klick", true), nullptr);
  // Unknown names are turned away without a log entry, so the play2D lines expected further down
  // must come from the calls made there.
  EXPECT_EQ(log("logfile.log").find("play2D"), std::string::npos);

  // With start set to false the cue is only prepared. It counts as stopped until start() is
  // called, and the caller holds its single reference.
  Zelvo::PlayingSoundCue* prepared = bank.play2D(bank.getCueIndex(L"Klick"), nullptr, false);
  ASSERT_NE(prepared, nullptr);
  EXPECT_TRUE(prepared->isStopped());
  EXPECT_EQ(prepared->getName(), L"PlayingSoundCue_" + std::to_wstring(prepared->getID()));
  EXPECT_EQ(prepared->getRefCount(), 1);
  EXPECT_TRUE(prepared->start());
  EXPECT_FALSE(prepared->isStopped());
  prepared->release();

  // A cue whose wave is missing cannot start.
  EXPECT_EQ(bank.play2D(L"Broken", true), nullptr);
  EXPECT_NE(log("logfile.log").find(" Zelvo::Soundbank::play2D Line: "), std::string::npos);
  EXPECT_NE(log("logfile.log").find(" start = cue->start() returned false!"), std::string::npos);
  // 0xFFF0 lies far beyond the three cues of this bank. Unlike an unknown name it gets as far as
  // Prepare, whose failure is logged.
  EXPECT_EQ(bank.play2D(0xFFF0, nullptr, true), nullptr);
  EXPECT_NE(log("logfile.log").find(" m_soundbank->Prepare(p_index,0,0,&cue->m_cue) failed!"),
            std::string::npos);
}

TEST_F(PlayingSoundCue, A2DCueSaysItStoppedOnlyWhenStoppedOnce) {
  struct Case {
    const char* what;
    bool start;
    int stops;        // calls of stop
    int endByItself;  // ms the clock runs before the stops
    std::size_t emissions;
    // Only stop() marks a 2D cue as stopped. After 500 ms the 100 ms wave of "Klick" is over, yet
    // isStopped() stays false and no signal is sent.
    bool stoppedAfterwards;
  };
  const Case cases[] = {
      {.what = "stopped twice",
       .start = true,
       .stops = 2,
       .endByItself = 0,
       .emissions = 1,
       .stoppedAfterwards = true},
      {.what = "never started",
       .start = false,
       .stops = 1,
       .endByItself = 0,
       .emissions = 0,
       .stoppedAfterwards = true},
      {.what = "ended by itself",
       .start = true,
       .stops = 0,
       .endByItself = 500,
       .emissions = 0,
       .stoppedAfterwards = false},
  };
  Zelvo::Soundbank& bank = startWithBanks(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zelvo::PlayingSoundCue* cue = bank.play2D(L"Klick", c.start);
    ASSERT_NE(cue, nullptr);
    StopRecorder recorder;
    recorder.listen(*cue);
    // Even with 0 ms this runs one update, so the stops always follow an update step.
    runFor(std::chrono::milliseconds(c.endByItself));
    for (int i = 0; i < c.stops; ++i) {
      cue->stop();
    }
    EXPECT_EQ(recorder.stops.size(), c.emissions);
    EXPECT_EQ(cue->isStopped(), c.stoppedAfterwards);
    cue->release();
  }
}

TEST_F(PlayingSoundCue, A3DCueStoppedByItsCallerLeavesTheListWhenTheEngineEndsIt) {
  Zelvo::Soundbank& bank = startWithBanks(true);
  Zelvo::Playing3DSoundCue* cue = bank.play3D(L"Loop", {3, 0, 4});
  ASSERT_NE(cue, nullptr);
  // One reference belongs to the caller, the other to the bank's list; the second goes when the
  // cue leaves the list.
  EXPECT_EQ(cue->getRefCount(), 2);
  EXPECT_EQ(cue->getEmitter().Position.x, 3.0f);
  EXPECT_EQ(bank.countPlaying3D(), 1u);
  StopRecorder recorder;
  recorder.listen(*cue);

  // stop() sends the signal at once, but the cue stays in the list until an update handles its
  // end. "Loop" is endless, so its leaving within 200 ms can only come from this stop.
  cue->stop();
  EXPECT_EQ(recorder.stops.size(), 1u);
  EXPECT_EQ(bank.countPlaying3D(), 1u);
  runFor(std::chrono::milliseconds(200));
  EXPECT_EQ(bank.countPlaying3D(), 0u);
  // The engine's later report of the end must not send the signal a second time.
  EXPECT_EQ(recorder.stops.size(), 1u);
  EXPECT_EQ(cue->getRefCount(), 1);
  cue->release();
}

// The receiver plays on the same bank while the bank handles the report.
TEST_F(PlayingSoundCue, A3DCueEndingByItselfSaysSoOnceAndIsDeletedWhenNobodyKeepsIt) {
  Zelvo::Soundbank& bank = startWithBanks(true);
  Zelvo::Playing3DSoundCue* cue = bank.play3D(L"Klick", {0, 0, 1});
  ASSERT_NE(cue, nullptr);
  struct Replayer : StopRecorder {
    // This hides StopRecorder::onStopped, which is not virtual. The signal is therefore connected
    // to &Replayer::onStopped directly, since listen() would bind the base class handler.
    void onStopped(Zelvo::PlayingSoundCue& stopped) {
      stops.push_back(&stopped);
      next = stopped.getSoundbank().play3D(L"Loop", {1, 0, 0});
    }
    Zelvo::Playing3DSoundCue* next = nullptr;
  } receiver;
  cue->stopped.connect(&receiver, &Replayer::onStopped);
  DeleteRecorder deletes;
  cue->destroyed.connect(&deletes, &DeleteRecorder::onDestroyed);
  // From here on only the bank's list holds the cue, so its end deletes it and the pointer must
  // not be used after runFor.
  cue->release();

  runFor(std::chrono::milliseconds(500));
  ASSERT_EQ(receiver.stops.size(), 1u);
  ASSERT_EQ(deletes.deleted.size(), 1u);
  EXPECT_EQ(deletes.deleted[0], receiver.stops[0]);
  ASSERT_NE(receiver.next, nullptr);
  // The one cue left is the new "Loop": the ended cue is out of the list, and the one added during
  // the report was not lost with it.
  EXPECT_EQ(bank.countPlaying3D(), 1u);
  EXPECT_FALSE(receiver.next->isStopped());
  receiver.next->release();
}

// The refresh shows in the cue's distance once the listener has moved.
TEST_F(PlayingSoundCue, Refreshes3DCuesOncePerIntervalAcrossATickWrap) {
  // This is 64 ms before a 32-bit millisecond count wraps to 0, so the wrap falls inside the
  // second step, between 50 and 99 ms.
  clock.set(std::chrono::milliseconds(0xFFFFFFC0u));
  Zelvo::Soundbank& bank = startWithBanks(true);
  Zelvo::Playing3DSoundCue* cue = bank.play3D(L"Loop", {0, 0, 5});
  ASSERT_NE(cue, nullptr);
  EXPECT_FLOAT_EQ(cue->getDSPSettings().EmitterToListenerDistance, 5.0f);
  sound->update();  // the first refresh
  struct Step {
    float listenerZ;
    int ms;
    float distance;
  };
  // The bank's interval is 100 ms. After 50 and 99 ms the old distance 5 still stands; at 100 ms
  // it becomes 5 - 2 = 3. The listener's return to 0 shows only when another 10 + 90 ms have
  // passed.
  const Step steps[] = {{2, 50, 5}, {2, 49, 5}, {2, 1, 3}, {0, 10, 3}, {0, 90, 5}};
  for (const Step& step : steps) {
    sound->getListener().Position.z = step.listenerZ;
    runFor(std::chrono::milliseconds(step.ms));
    EXPECT_FLOAT_EQ(cue->getDSPSettings().EmitterToListenerDistance, step.distance)
        << "after " << step.ms << " ms more";
  }
  cue->release();
}

TEST_F(PlayingSoundCue, Without3DA3DCuePlaysAsAnUntracked2DCue) {
  Zelvo::Soundbank& bank = startWithBanks(false);
  Zelvo::Playing3DSoundCue* cue = bank.play3D(L"Klick", {0, 0, 1});
  ASSERT_NE(cue, nullptr);
  EXPECT_FALSE(cue->isStopped());
  // The bank takes no reference here, whereas with 3D the count would be 2. Nothing follows the
  // cue's end either, so no signal comes after 500 ms.
  EXPECT_EQ(cue->getRefCount(), 1);
  EXPECT_EQ(bank.countPlaying3D(), 0u);
  StopRecorder recorder;
  recorder.listen(*cue);
  runFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(recorder.stops.empty());
  cue->release();
  EXPECT_EQ(bank.play3D(L"Broken", {0, 0, 1}), nullptr);
}

}  // namespace
}  // namespace sound_test
