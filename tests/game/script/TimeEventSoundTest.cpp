// Sound events: the cues a sound event started stay with it until they stop,
// and stopping events, the event's end or the cue's own stop end them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/script/TimeEventStartSound.h>
#include <tests/sound/SoundFixture.h>

namespace script_test {
namespace {

using TimeManagement::TimeEventStartSound;

// Records the objects that were deleted.
struct DeleteRecorder : sigslot::has_slots<> {
  void onDestroyed(Zelvo::NamedObject* object) { deleted.push_back(object); }
  std::vector<Zelvo::NamedObject*> deleted;
};

class TimeEventSoundTest : public sound_test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    registry().clear();
    // The program's own interface, which the events use: started once per
    // process with the fixture's banks.
    static const bool started = [this] {
      params.m_runtime_params.pGlobalSettingsBuffer = settingsBytes.data();
      params.m_runtime_params.globalSettingsBufferSize = static_cast<DWORD>(settingsBytes.size());
      Zelvo::SoundInterface& program = *Zelvo::SoundInterface::getInstance();
      Zelvo::XMLNode root;
      root.load(
          LR"(<SOUNDS DEFAULT_SOUNDBANK="UI">
                <WAVE_BANK NAME="Waves"><FILE FILENAME="data\Sounds\ui.xwb"/></WAVE_BANK>
                <SOUND_BANK NAME="UI"><FILE FILENAME="data\Sounds\ui.xsb"/></SOUND_BANK>
                <SOUND_BANK NAME="Music"><FILE FILENAME="data\Sounds\music.xsb"/></SOUND_BANK>
              </SOUNDS>)",
          1);
      return program.init(&params) && (program.load(&root), true);
    }();
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    registry().clear();
    SoundTest::TearDown();
  }

  static TimeEventManager& registry() { return *TimeEventManager::getInstance(); }
  static void load(const std::wstring& events) {
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(eventsFile(events), 1));
    registry().load(root);
  }
  static TimeEventStartSound& sound(const std::wstring& name) {
    return *dynamic_cast<TimeEventStartSound*>(registry().findEvent(name));
  }
  static bool call(const std::wstring& name) {
    return TimeEventManager::callEvent(name, TimeEventParams());
  }
};

TEST_F(TimeEventSoundTest, CuesStayWithTheirEventUntilTheyStop) {
  load(event(L"Play", L"SOUND_EVENT", L"CUE=\"Loop\"") +
       event(L"Music", L"SOUND_EVENT", L"SOUNDBANK=\"Music\" CUE=\"Menu\"") +
       event(L"NoBank", L"SOUND_EVENT", L"SOUNDBANK=\"Fehlt\" CUE=\"Loop\"") +
       event(L"NoCue", L"SOUND_EVENT", L"CUE=\"Fehlt\"") +
       event(L"Stop", L"STOP_SOUND_EVENT", L"", list(L"EVENTS", {L"Play", L"Stop", L"Fehlt"})));
  for (const wchar_t* name : {L"Play", L"Play", L"Music", L"NoBank", L"NoCue"}) {
    EXPECT_TRUE(call(name)) << name;
  }
  EXPECT_EQ(sound(L"Play").getPlayingCues().size(), 2u);
  EXPECT_EQ(sound(L"Music").getPlayingCues().size(), 1u);
  EXPECT_TRUE(sound(L"NoBank").getPlayingCues().empty());
  EXPECT_TRUE(sound(L"NoCue").getPlayingCues().empty());

  sound_test::StopRecorder stops;
  for (Zelvo::PlayingSoundCue* cue : sound(L"Play").getPlayingCues()) {
    stops.listen(*cue);
  }
  EXPECT_TRUE(call(L"Stop"));
  EXPECT_EQ(stops.stops.size(), 2u);
  EXPECT_TRUE(sound(L"Play").getPlayingCues().empty());

  // A cue stopped from elsewhere leaves its event; the event's reference,
  // the cue's last, goes after the cue's stopped signal is done.
  call(L"Play");
  Zelvo::PlayingSoundCue* elsewhere = sound(L"Play").getPlayingCues().front();
  DeleteRecorder deleted;
  elsewhere->destroyed.connect(&deleted, &DeleteRecorder::onDestroyed);
  elsewhere->stop();
  EXPECT_TRUE(sound(L"Play").getPlayingCues().empty());
  call(L"Play");
  EXPECT_EQ(deleted.deleted.size(), 1u);
  EXPECT_EQ(sound(L"Play").getPlayingCues().size(), 1u);

  // An event that goes stops what it still plays.
  Zelvo::PlayingSoundCue* music = sound(L"Music").getPlayingCues().front();
  stops.listen(*music);
  registry().clear();
  EXPECT_EQ(stops.stops.size(), 3u);
  EXPECT_TRUE(stops.stops.back() == music);
}

}  // namespace
}  // namespace script_test
