/*
 * Drives the sound engine through its public interface against a null backend: notifications,
 * global variables, start-up and shut-down, and the error codes of calls made too early, too late
 * or with null. The tests start an engine through the fixture, play cues by name, and then move
 * time on in one of two ways: by pulling output frames, or by advancing the manual clock when
 * there is no audio. Ended cues show up in g_notifications only once DoWork has run the callback,
 * so a test calls DoWork before it counts them.
 */
#include <chrono>
#include <cstring>

#include <platform/win32/Com.h>
#include <tests/platform/xact3/SoundFixture.h>

namespace {

using xact3_test::Bytes;
using xact3_test::EngineTest;
using xact3_test::kRamp;
using xact3_test::level;
using xact3_test::standardFiles;

// Filled by record() and shared by the tests of this file, so the fixture empties it before each
// one.
std::vector<XACT_NOTIFICATION> g_notifications;

// Copies the notification, because the tests look at it after the callback has returned.
void record(const XACT_NOTIFICATION* notification) {
  g_notifications.push_back(*notification);
}

class EngineNotificationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_notifications.clear();
  }
  // Leaves the bank and cue pointers null and the index invalid, so the registration is tied to no
  // particular cue. Without the persist flag it serves for a single notification.
  HRESULT registerAnyCue(BYTE flags, void* context = nullptr) {
    XACT_NOTIFICATION_DESCRIPTION desc{};
    desc.type = XACTNOTIFICATIONTYPE_CUESTOP;
    desc.flags = flags;
    desc.cueIndex = XACTINDEX_INVALID;
    desc.pvContext = context;
    return engine_->RegisterNotification(&desc);
  }
};

TEST_F(EngineNotificationTest, ACueEndingByItselfIsReportedOnlyWhenRegisteredAndOnlyInDoWork) {
  startStandard(record);
  // This cue ends before anything is registered, so its end must not turn up later either: the
  // count of 2 below covers the next two cues alone.
  play("Ramp");
  pull(10);
  engine_->DoWork();
  EXPECT_TRUE(g_notifications.empty());

  int context = 0;
  ASSERT_EQ(registerAnyCue(XACT_FLAG_NOTIFICATION_PERSIST, &context), S_OK);
  // Two ways to end within one DoWork: the 8-frame ramp runs out during the 10 frames pulled, and
  // the endless cue is stopped by hand.
  IXACT3Cue* first = play("Ramp");
  IXACT3Cue* second = play("Forever");
  pull(10);
  second->Stop(XACT_FLAG_STOP_IMMEDIATE);
  EXPECT_TRUE(g_notifications.empty()) << "the audio side only queues";
  engine_->DoWork();
  ASSERT_EQ(g_notifications.size(), 2u);
  for (const XACT_NOTIFICATION& n : g_notifications) {
    EXPECT_EQ(n.type, XACTNOTIFICATIONTYPE_CUESTOP);
    EXPECT_EQ(n.pvContext, &context);
    EXPECT_EQ(n.cue.pSoundBank, sounds_);
  }
  // The order in which the two ends are reported is left open, so both are accepted.
  EXPECT_TRUE((g_notifications[0].cue.pCue == first && g_notifications[1].cue.pCue == second) ||
              (g_notifications[0].cue.pCue == second && g_notifications[1].cue.pCue == first));
  engine_->DoWork();
  EXPECT_EQ(g_notifications.size(), 2u) << "each end is reported once";
}

TEST_F(EngineNotificationTest, DestroyedCuesAndOneShotRegistrationsReportNoMore) {
  startStandard(record);
  ASSERT_EQ(registerAnyCue(0), S_OK);  // not persistent
  play("Ramp");
  IXACT3Cue* destroyed = play("Ramp");
  destroyed->Destroy();
  pull(10);
  engine_->DoWork();
  EXPECT_EQ(g_notifications.size(), 1u);
  // The single notification above used up the registration, so this cue plays to its end
  // unreported and the count stays at 1.
  play("Ramp");
  pull(10);
  engine_->DoWork();
  EXPECT_EQ(g_notifications.size(), 1u);
}

TEST_F(EngineNotificationTest, RegisteringNeedsACallbackAndCueStops) {
  startStandard(nullptr);
  EXPECT_EQ(registerAnyCue(XACT_FLAG_NOTIFICATION_PERSIST), XACTENGINE_E_NONOTIFICATIONCALLBACK);
  XACT_NOTIFICATION_DESCRIPTION desc{};
  // The engine still has no callback here, yet the answer is about the type: an unsupported type
  // is refused before the callback is looked for.
  desc.type = XACTNOTIFICATIONTYPE_CUEPREPARED;
  EXPECT_EQ(engine_->RegisterNotification(&desc), XACTENGINE_E_NOTIMPL);
  EXPECT_EQ(engine_->RegisterNotification(nullptr), E_INVALIDARG);
}

TEST_F(EngineNotificationTest, WithoutAudioTheEngineIsSilentButCuesEndByTheClock) {
  // Has to come before start(), since Initialize is what opens the output.
  backend_->setAudioAvailable(false);
  const auto& files = standardFiles();
  // The error is a report, not a refusal: the engine is initialised and the calls below succeed.
  // startStandard() would fail here because it insists on S_OK, so the banks are loaded by hand.
  EXPECT_EQ(start(files.at("global.xgs"), record), XACTENGINE_E_NOAUDIODEVICE);
  EXPECT_FALSE(backend_->audioOpen());
  const Bytes& waves = files.at("waves.xwb");
  const Bytes& sounds = files.at("sounds.xsb");
  ASSERT_EQ(engine_->CreateInMemoryWaveBank(waves.data(), static_cast<DWORD>(waves.size()), 0, 0,
                                            &waves_),
            S_OK);
  ASSERT_EQ(
      engine_->CreateSoundBank(sounds.data(), static_cast<DWORD>(sounds.size()), 0, 0, &sounds_),
      S_OK);
  ASSERT_EQ(registerAnyCue(XACT_FLAG_NOTIFICATION_PERSIST), S_OK);
  const XACTVARIABLEINDEX volume = engine_->GetGlobalVariableIndex("SoundVolume");
  EXPECT_EQ(engine_->SetGlobalVariable(volume, 50), S_OK);

  IXACT3Cue* once = play("Ramp");
  IXACT3Cue* looping = play("Forever");
  // The clock has not moved since Play, so however often DoWork runs the cue is still playing.
  engine_->DoWork();
  EXPECT_EQ(state(once), XACT_CUESTATE_PLAYING);
  // The ramp lasts 8 / 44100 s, about 0.18 ms, so one millisecond is past its end.
  clock_.advance(std::chrono::milliseconds(1));
  engine_->DoWork();
  EXPECT_EQ(state(once), XACT_CUESTATE_STOPPED);
  EXPECT_EQ(g_notifications.size(), 1u);

  // Without the immediate flag the cue fades for its release=10. At 5 ms it is still stopping; at
  // 5 + 10 = 15 ms the fade is over and the second notification arrives.
  looping->Stop(0);
  clock_.advance(std::chrono::milliseconds(5));
  engine_->DoWork();
  EXPECT_EQ(state(looping), XACT_CUESTATE_STOPPING);
  clock_.advance(std::chrono::milliseconds(10));
  engine_->DoWork();
  EXPECT_EQ(state(looping), XACT_CUESTATE_STOPPED);
  EXPECT_EQ(g_notifications.size(), 2u);
}

// The standard settings declare SoundVolume as 100 -100 200, so 500 reads back as 200 and -500 as
// -100. A value out of range is clamped and still answered with S_OK.
TEST_F(EngineTest, SettingsGiveVariablesClampedToTheirRange) {
  ASSERT_EQ(start(standardFiles().at("global.xgs")), S_OK);
  const XACTVARIABLEINDEX volume = engine_->GetGlobalVariableIndex("SoundVolume");
  ASSERT_NE(volume, XACTVARIABLEINDEX_INVALID);
  const struct {
    float set;
    float read;
  } cases[] = {{100, 100}, {37.5f, 37.5f}, {500, 200}, {-500, -100}};
  for (const auto& c : cases) {
    float value = 0;
    EXPECT_EQ(engine_->SetGlobalVariable(volume, c.set), S_OK);
    EXPECT_EQ(engine_->GetGlobalVariable(volume, &value), S_OK);
    EXPECT_EQ(value, c.read) << c.set;
  }
}

// Having no settings is a valid way to start, while unreadable ones give an error; in both cases
// the engine ends up initialised, DoWork runs and a sound bank loads.
TEST_F(EngineTest, MissingEmptyOrBrokenSettingsLeaveAnEngineWithoutVariables) {
  const Bytes broken = {'Z', 'X', 'G', 'S', 1, 0, 5};
  const struct {
    const char* what;
    Bytes settings;
    HRESULT result;
  } cases[] = {
      {"none", {}, S_OK},
      {"broken", broken, XACTENGINE_E_INVALIDDATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(start(c.settings), c.result);
    EXPECT_EQ(engine_->GetGlobalVariableIndex("SoundVolume"), XACTVARIABLEINDEX_INVALID);
    EXPECT_EQ(engine_->DoWork(), S_OK);
    const Bytes& sounds = standardFiles().at("sounds.xsb");
    IXACT3SoundBank* bank = nullptr;
    EXPECT_EQ(
        engine_->CreateSoundBank(sounds.data(), static_cast<DWORD>(sounds.size()), 0, 0, &bank),
        S_OK);
    engine_->ShutDown();
    engine_->Release();
    // Lets the next start() store a new engine, and keeps TearDown from releasing this one a
    // second time.
    engine_ = nullptr;
  }
}

TEST_F(EngineTest, TakesOverASettingsBufferWhenAskedAndInitializesOnce) {
  const Bytes& settings = standardFiles().at("global.xgs");
  // With the manage-data flag the engine frees the buffer itself, so it must come from
  // CoTaskMemAlloc and the test must not free it.
  void* buffer = CoTaskMemAlloc(settings.size());
  std::memcpy(buffer, settings.data(), settings.size());
  ASSERT_EQ(XACT3CreateEngine(XACT_FLAG_API_DEBUG_MODE, &engine_), S_OK);
  XACT_RUNTIME_PARAMETERS params{};
  params.pGlobalSettingsBuffer = buffer;
  params.globalSettingsBufferSize = static_cast<DWORD>(settings.size());
  params.globalSettingsFlags = XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA;
  EXPECT_EQ(engine_->Initialize(&params), S_OK);  // frees the buffer (the leak check sees it)
  // Clears the pointer to the buffer already given away. The second call then carries no settings,
  // and the variable found afterwards shows that the refused call left the first ones in place.
  params = {};
  EXPECT_EQ(engine_->Initialize(&params), XACTENGINE_E_ALREADYINITIALIZED);
  EXPECT_NE(engine_->GetGlobalVariableIndex("SoundVolume"), XACTVARIABLEINDEX_INVALID);
}

TEST_F(EngineTest, ReportsAStereoFloatMixFormatAndOpensTheOutputPlaying) {
  ASSERT_EQ(start({}), S_OK);
  WAVEFORMATEXTENSIBLE format{};
  ASSERT_EQ(engine_->GetFinalMixFormat(&format), S_OK);
  EXPECT_EQ(format.Format.nChannels, 2);
  EXPECT_EQ(format.dwChannelMask, SPEAKER_STEREO);
  EXPECT_EQ(format.Format.nSamplesPerSec, static_cast<DWORD>(backend_->audioSpec().sampleRate));
  EXPECT_EQ(backend_->audioSpec().channels, 2);
  EXPECT_EQ(backend_->audioSpec().format, platform::backend::AudioFormat::Float32);
  EXPECT_TRUE(backend_->audioOpen());
  EXPECT_FALSE(backend_->audioPaused());
}

// The playing cue is cut off without a notification. The cue and bank pointers can still be called
// after ShutDown and answer with an error. A second ShutDown succeeds, which TearDown relies on,
// as it shuts down every engine it still holds.
TEST_F(EngineNotificationTest, ShutDownStopsEverythingAndClosesTheOutput) {
  startStandard(record);
  ASSERT_EQ(registerAnyCue(XACT_FLAG_NOTIFICATION_PERSIST), S_OK);
  IXACT3Cue* cue = play("Forever");
  pull(10);
  ASSERT_EQ(engine_->ShutDown(), S_OK);
  EXPECT_FALSE(backend_->audioOpen());
  EXPECT_EQ(engine_->DoWork(), XACTENGINE_E_NOTINITIALIZED);
  EXPECT_TRUE(g_notifications.empty());
  EXPECT_EQ(cue->Stop(0), XACTENGINE_E_NOTINITIALIZED);
  IXACT3Cue* none = nullptr;
  EXPECT_EQ(sounds_->Prepare(0, 0, 0, &none), XACTENGINE_E_NOTINITIALIZED);
  EXPECT_EQ(engine_->SetGlobalVariable(0, 1), XACTENGINE_E_NOTINITIALIZED);
  EXPECT_EQ(engine_->ShutDown(), S_OK);
}

// The engine is created but not initialised, a state start() never leaves behind. A null engine
// pointer gives E_POINTER, whereas null parameters give E_INVALIDARG.
TEST_F(EngineTest, CallsBeforeInitializeFailAndNullArgumentsAreRefused) {
  ASSERT_EQ(XACT3CreateEngine(0, &engine_), S_OK);
  IXACT3SoundBank* bank = nullptr;
  const Bytes& sounds = standardFiles().at("sounds.xsb");
  EXPECT_EQ(engine_->CreateSoundBank(sounds.data(), static_cast<DWORD>(sounds.size()), 0, 0, &bank),
            XACTENGINE_E_NOTINITIALIZED);
  EXPECT_EQ(engine_->DoWork(), XACTENGINE_E_NOTINITIALIZED);
  EXPECT_EQ(engine_->Initialize(nullptr), E_INVALIDARG);
  EXPECT_EQ(XACT3CreateEngine(0, nullptr), E_POINTER);
}

}  // namespace
