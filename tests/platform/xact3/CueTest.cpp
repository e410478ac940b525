/*
 * Plays cues from the standard banks and checks the mixed output sample by sample. A cue is
 * prepared and played, pull then takes the given number of frames from the mix, and the cue's
 * state changes as those frames are used up, so the order of pulls and calls decides what each
 * test sees. Output is interleaved stereo: frame i is at 2 * i on the left and 2 * i + 1 on the
 * right.
 */
#include <algorithm>
#include <cmath>

#include <tests/platform/xact3/SoundFixture.h>

namespace {

using xact3_test::Bytes;
using xact3_test::EngineTest;
using xact3_test::kRamp;
using xact3_test::kStereo;
using xact3_test::level;
using xact3_test::standardFiles;

using CueTest = EngineTest;

TEST_F(CueTest, PlaysItsSamplesAtTheCuesGainThenEndsSilently) {
  startStandard();
  const struct {
    const char* cue;
    float soundVolume;  // percent, the "Sound" category's variable
    float gain;
  } cases[] = {
      {"Ramp", 100, 1.0f}, {"Half", 100, 0.5f},
      {"Loud", 25, 0.25f}, {"Loud", 150, 1.0f},  // beyond 100 the category stays at full volume
      {"Loud", -10, 0.0f},
  };
  // The variable belongs to the engine and keeps its value between cases, so each case sets it,
  // also those that want full volume.
  const XACTVARIABLEINDEX soundVolume = engine_->GetGlobalVariableIndex("SoundVolume");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cue << " at " << c.soundVolume);
    ASSERT_EQ(engine_->SetGlobalVariable(soundVolume, c.soundVolume), S_OK);
    IXACT3Cue* cue = play(c.cue);
    EXPECT_EQ(state(cue), XACT_CUESTATE_PLAYING);
    // Ten frames go past the end of the eight-frame ramp, so out[16], the left sample of frame 8,
    // is the first silent one.
    const std::vector<float> out = pull(10);
    for (std::size_t i = 0; i < kRamp.size(); ++i) {
      EXPECT_FLOAT_EQ(out[2 * i], level(kRamp[i]) * c.gain) << i;
      EXPECT_FLOAT_EQ(out[2 * i + 1], level(kRamp[i]) * c.gain) << i;
    }
    EXPECT_EQ(out[16], 0.0f);
    EXPECT_EQ(state(cue), XACT_CUESTATE_STOPPED);
    EXPECT_EQ(engine_->DoWork(), S_OK);
    cue->Destroy();
  }
}

TEST_F(CueTest, StereoWavesKeepTheirSidesAndCuesMix) {
  startStandard();
  play("Stereo");
  play("Ramp");
  const std::vector<float> out = pull(4);
  for (std::size_t i = 0; i < 4; ++i) {
    // The mono ramp is added in full to both sides, while the stereo wave gives each side its own
    // channel.
    EXPECT_FLOAT_EQ(out[2 * i], level(kStereo[2 * i]) + level(kRamp[i]));
    EXPECT_FLOAT_EQ(out[2 * i + 1], level(kStereo[2 * i + 1]) + level(kRamp[i]));
  }
}

TEST_F(CueTest, LoopsAsOftenAsTheBankSays) {
  startStandard();
  IXACT3Cue* twice = play("Twice");
  // Two passes of 8 frames fill out[0] to out[31]; silence begins at out[32], inside the 20 frames
  // pulled.
  const std::vector<float> out = pull(20);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], level(kRamp[i % 8])) << i;
  }
  EXPECT_EQ(out[32], 0.0f);
  EXPECT_EQ(state(twice), XACT_CUESTATE_STOPPED);

  IXACT3Cue* forever = play("Forever");
  // 50000 frames are far more than any counted loop in this test would last.
  for (int i = 0; i < 50; ++i) {
    pull(1000);
  }
  EXPECT_EQ(state(forever), XACT_CUESTATE_PLAYING);
  EXPECT_FLOAT_EQ(pull(1)[0], 0.5f);
}

TEST_F(CueTest, StopFadesOutOverTheReleaseTimeThenTheCueStops) {
  startStandard();
  IXACT3Cue* cue = play("Forever");  // 0.5 steady, 10 ms release: 441 frames
  pull(100);
  ASSERT_EQ(cue->Stop(0), S_OK);
  EXPECT_EQ(cue->Stop(0), S_OK);  // a second stop changes nothing
  EXPECT_EQ(state(cue), XACT_CUESTATE_STOPPING);
  // The fade starts at the full 0.5 and falls with each frame. A straight line over 441 frames
  // gives 0.5 * (1 - 220 / 441), about 0.25, at frame 220 and is still just above zero at frame
  // 440.
  const std::vector<float> fade = pull(441);
  EXPECT_FLOAT_EQ(fade[0], 0.5f);
  EXPECT_NEAR(fade[2 * 220], 0.25f, 0.01f);
  EXPECT_GT(fade[2 * 440], 0.0f);
  for (std::size_t i = 1; i < 441; ++i) {
    EXPECT_LT(fade[2 * i], fade[2 * (i - 1)]) << i;
  }
  // Only the frame after the fade is silent, and pulling it moves the cue from stopping to
  // stopped.
  EXPECT_EQ(pull(1)[0], 0.0f);
  EXPECT_EQ(state(cue), XACT_CUESTATE_STOPPED);

  // Immediately, and without a release time, the next sample is silence.
  IXACT3Cue* immediate = play("Forever");
  pull(10);
  immediate->Stop(XACT_FLAG_STOP_IMMEDIATE);
  IXACT3Cue* noRelease = play("Ramp");
  noRelease->Stop(0);
  // One pull serves both cues: their sum is 0 only if neither adds a sample.
  EXPECT_EQ(pull(1)[0], 0.0f);
  EXPECT_EQ(state(immediate), XACT_CUESTATE_STOPPED);
  EXPECT_EQ(state(noRelease), XACT_CUESTATE_STOPPED);
}

TEST_F(CueTest, DestroyingAPlayingCueLetsItsSoundPlayOn) {
  startStandard();
  IXACT3Cue* cue = play("Ramp");
  pull(2);
  cue->Destroy();
  const std::vector<float> out = pull(7);
  // Two frames were taken before the cue was destroyed, so out[0] is ramp frame 2, out[10] is
  // frame 7, the last, and out[12] is the silence after it.
  EXPECT_FLOAT_EQ(out[0], level(kRamp[2]));
  EXPECT_FLOAT_EQ(out[10], level(kRamp[7]));
  EXPECT_EQ(out[12], 0.0f);
  EXPECT_EQ(engine_->DoWork(), S_OK);
}

TEST_F(CueTest, APreparedCueIsSilentUntilPlayedAndPlaysOnce) {
  startStandard();
  IXACT3Cue* cue = nullptr;
  ASSERT_EQ(sounds_->Prepare(sounds_->GetCueIndex("Ramp"), 0, 0, &cue), S_OK);
  EXPECT_EQ(state(cue), XACT_CUESTATE_PREPARED);
  // Pulling while the cue is merely prepared must not use up its samples; after Play the ramp
  // still begins at its first one.
  EXPECT_EQ(pull(1)[0], 0.0f);
  EXPECT_EQ(cue->Play(), S_OK);
  // The refused second call must not restart or stop the sound that the first one began.
  EXPECT_EQ(cue->Play(), XACTENGINE_E_INVALIDUSAGE);
  EXPECT_FLOAT_EQ(pull(1)[0], level(kRamp[0]));
}

TEST_F(CueTest, CueVolumeVariableAndMatrixSetTheGains) {
  startStandard();
  IXACT3Cue* cue = nullptr;
  ASSERT_EQ(sounds_->Prepare(sounds_->GetCueIndex("Ramp"), 0, 0, &cue), S_OK);
  const XACTVARIABLEINDEX volume = cue->GetVariableIndex("Volume");
  ASSERT_NE(volume, XACTVARIABLEINDEX_INVALID);
  EXPECT_EQ(cue->SetVariable(volume, 50), S_OK);
  // The cue's volume of 50 percent multiplies both entries: 0.5 * 1.0 on the left and 0.5 * 0.25 =
  // 0.125 on the right.
  float matrix[2] = {1.0f, 0.25f};  // mono source to left and right
  EXPECT_EQ(cue->SetMatrixCoefficients(1, 2, matrix), S_OK);
  cue->Play();
  const std::vector<float> out = pull(1);
  EXPECT_FLOAT_EQ(out[0], level(kRamp[0]) * 0.5f);
  EXPECT_FLOAT_EQ(out[1], level(kRamp[0]) * 0.125f);
}

TEST_F(CueTest, InvalidIndicesAndMissingWavesAnswerFailure) {
  startStandard();
  float value = 0;
  // A value that is not null and must not be used: it shows that a failed Prepare overwrites the
  // pointer with null.
  IXACT3Cue* cue = reinterpret_cast<IXACT3Cue*>(1);
  EXPECT_EQ(engine_->GetGlobalVariableIndex("NoSuchVariable"), XACTVARIABLEINDEX_INVALID);
  EXPECT_EQ(engine_->GetGlobalVariableIndex(nullptr), XACTVARIABLEINDEX_INVALID);
  EXPECT_EQ(engine_->SetGlobalVariable(XACTVARIABLEINDEX_INVALID, 1),
            XACTENGINE_E_INVALIDVARIABLEINDEX);
  // The settings hold two variables, numbered 0 and 1, so 2 is the first index out of range;
  // likewise 7 for the seven cues below.
  EXPECT_EQ(engine_->GetGlobalVariable(2, &value), XACTENGINE_E_INVALIDVARIABLEINDEX);
  EXPECT_EQ(sounds_->GetCueIndex("ramp"), XACTINDEX_INVALID);  // names compare exactly
  EXPECT_EQ(sounds_->Prepare(XACTINDEX_INVALID, 0, 0, &cue), XACTENGINE_E_INVALIDCUEINDEX);
  EXPECT_EQ(cue, nullptr);
  EXPECT_EQ(sounds_->Prepare(7, 0, 0, &cue), XACTENGINE_E_INVALIDCUEINDEX);

  // A cue whose wave bank is not loaded prepares but cannot play.
  ASSERT_EQ(sounds_->Prepare(sounds_->GetCueIndex("Missing"), 0, 0, &cue), S_OK);
  EXPECT_EQ(cue->Play(), XACTENGINE_E_NOWAVEBANK);
  EXPECT_EQ(cue->GetVariableIndex("Pitch"), XACTVARIABLEINDEX_INVALID);
  EXPECT_EQ(cue->SetVariable(3, 1), XACTENGINE_E_INVALIDVARIABLEINDEX);
  float matrix[16] = {};
  // Three source channels are refused. The array is larger than the 6 entries such a matrix needs,
  // so the channel count alone is at fault.
  EXPECT_EQ(cue->SetMatrixCoefficients(3, 2, matrix), E_INVALIDARG);
}

TEST_F(CueTest, DestroyedWaveBankKeepsPlayingSoundsButNewCuesFail) {
  startStandard();
  IXACT3Cue* playing = play("Ramp");
  waves_->Destroy();
  EXPECT_FLOAT_EQ(pull(1)[0], level(kRamp[0]));
  IXACT3Cue* later = nullptr;
  ASSERT_EQ(sounds_->Prepare(sounds_->GetCueIndex("Ramp"), 0, 0, &later), S_OK);
  // The wave bank is looked up by Play, not by Prepare, so the missing bank shows only here.
  EXPECT_EQ(later->Play(), XACTENGINE_E_NOWAVEBANK);
  EXPECT_EQ(state(playing), XACT_CUESTATE_PLAYING);
}

// A wave bank plays from the caller's buffer until it is destroyed; a sound
// still playing then goes on from a copy, and the buffer may go.
TEST_F(CueTest, ADestroyedWaveBanksSoundsPlayOnWithoutTheCallersBuffer) {
  startStandard();
  Bytes buffer = standardFiles().at("waves.xwb");
  IXACT3WaveBank* bank = nullptr;
  ASSERT_EQ(engine_->CreateInMemoryWaveBank(buffer.data(), static_cast<DWORD>(buffer.size()), 0, 0,
                                            &bank),
            S_OK);
  // Two banks with the same content are loaded at this point. Removing the fixture's one leaves
  // the cue no choice but the bank over the local buffer.
  waves_->Destroy();
  IXACT3Cue* playing = play("Ramp");
  std::vector<float> out = pull(2);
  bank->Destroy();
  // The bytes are cleared before they are freed, so a sound still reading them would give wrong
  // samples. Swapping with an empty vector then releases the memory, which clear() would not do.
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  Bytes().swap(buffer);
  // Six ramp frames remain after the two already pulled; the rest of the eight reaches the silence
  // checked at out[16].
  const std::vector<float> rest = pull(8);
  out.insert(out.end(), rest.begin(), rest.end());
  for (std::size_t i = 0; i < kRamp.size(); ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], level(kRamp[i])) << i;
  }
  EXPECT_EQ(out[16], 0.0f);
  EXPECT_EQ(state(playing), XACT_CUESTATE_STOPPED);
}

}  // namespace
