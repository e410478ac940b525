/*
 * Checks the sound interface itself: its start, its 3D setup, its behaviour without an engine, and
 * the silencing of volumes when the main window loses focus. The fixture switches the audio device
 * off, so start() runs into a failing Initialize that the interface logs and then ignores. Focus
 * changes are emitted on the activation signal of the engine that the tests share, and the results
 * are read from both the interface and its XACT engine.
 */
#include <sound/GlobalSoundVariable.h>
#include <tests/sound/SoundFixture.h>

namespace sound_test {
namespace {

using SoundInterface = SoundTest;

TEST_F(SoundInterface, StartsOnAFailingInitializeAndUsesTheEngine) {
  Zelvo::Soundbank& bank = startWithBanks(false);
  const std::string text = log("SoundInterface.log");
  EXPECT_NE(text.find(" Zelvo::SoundInterface::init Line: "), std::string::npos) << text;
  EXPECT_NE(text.find(" m_soundengine->Initialize(&m_initparams->m_runtime_params) failed!"),
            std::string::npos)
      << text;
  // The log holds two entries for one event: the failed call, and this note that the error code is
  // ignored, with the code in decimal.
  EXPECT_NE(text.find("m_soundengine->Initialize ERROR: " +
                      std::to_string(XACTENGINE_E_NOAUDIODEVICE) + " wird ignoriert!"),
            std::string::npos)
      << text;
  // A cue that starts proves the engine usable in spite of the failed call.
  Zelvo::PlayingSoundCue* cue = bank.play2D(L"Klick", true);
  ASSERT_NE(cue, nullptr);
  EXPECT_FALSE(cue->isStopped());
  cue->release();
}

TEST_F(SoundInterface, StartsOnceAndNotWithoutSettings) {
  sound = std::make_unique<Zelvo::SoundInterface>();
  // Null parameters make init fail and leave no engine behind.
  EXPECT_FALSE(sound->init(nullptr));
  EXPECT_EQ(sound->getXACT3Engine(), nullptr);

  ASSERT_TRUE(start(false));
  IXACT3Engine* first = sound->getXACT3Engine();
  ASSERT_NE(first, nullptr);
  // init enters the callback in the caller's own record, so the record passed in is changed by the
  // start.
  EXPECT_EQ(params.m_runtime_params.fnNotificationCallback, &Zelvo::soundNotificationCallback);
  Zelvo::SoundInitParams other;
  // A second init reports success but keeps the engine of the first; the pointer comparison below
  // would fail if it had made a new one.
  EXPECT_TRUE(sound->init(&other));
  EXPECT_EQ(sound->getXACT3Engine(), first);
}

TEST_F(SoundInterface, SetsUpTheListenerEmitterAndMixOnlyWith3D) {
  ASSERT_TRUE(start(false));
  EXPECT_FALSE(sound->is3DSetUp());
  EXPECT_EQ(sound->getDSPSettings().pMatrixCoefficients, nullptr);

  // start() builds a new interface. Calling init again on the old one would keep its start without
  // 3D.
  ASSERT_TRUE(start(true));
  EXPECT_TRUE(sound->is3DSetUp());
  const X3DAUDIO_LISTENER& listener = sound->getListener();
  // The listener looks along +z with +y up.
  EXPECT_EQ(listener.OrientFront.z, 1.0f);
  EXPECT_EQ(listener.OrientTop.y, 1.0f);
  const X3DAUDIO_EMITTER& emitter = sound->getDefaultEmitter();
  EXPECT_EQ(emitter.ChannelCount, 2u);
  EXPECT_EQ(emitter.ChannelRadius, 1.0f);
  EXPECT_EQ(emitter.CurveDistanceScaler, 1.0f);
  EXPECT_EQ(emitter.DopplerScaler, 1.0f);
  const X3DAUDIO_DSP_SETTINGS& dsp = sound->getDSPSettings();
  EXPECT_NE(dsp.pMatrixCoefficients, nullptr);
  EXPECT_NE(dsp.pDelayTimes, nullptr);
  // Two source and two destination channels need 2 x 2 = 4 matrix coefficients.
  EXPECT_EQ(dsp.SrcChannelCount, 2u);
  EXPECT_EQ(dsp.DstChannelCount, 2u);
}

TEST_F(SoundInterface, WithoutAnEngineLoadsAndUpdatesNothing) {
  // This interface never gets an init call, so update and load have to return without using an
  // engine.
  sound = std::make_unique<Zelvo::SoundInterface>();
  sound->update();
  load(
      LR"(<SOUNDS DEFAULT_SOUNDBANK="UI">
             <SOUND_BANK NAME="UI"><FILE FILENAME="data\Sounds\ui.xsb"/></SOUND_BANK>
             <GLOBAL_VARIABLE NAME="MusicVolume" VAR_NAME="MusicVol"/>
             <VOLUME_OFF_VARIABLE NAME="MusicVolume"/>
           </SOUNDS>)");
  EXPECT_EQ(sound->getSoundbank(L"UI"), nullptr);
  EXPECT_EQ(sound->getDefaultSoundbank(), nullptr);
  EXPECT_EQ(sound->getGlobalVariable(L"MusicVolume"), nullptr);
  EXPECT_TRUE(sound->getVolumeOffVariables().empty());
  // Nothing is asserted after this: the test passes if the emission returns normally.
  engine().activation.emit(false);
}

// The main window's activation reaches the interface through the engine.
TEST_F(SoundInterface, FocusLossSilencesVariablesAndItsReturnRestoresThem) {
  ASSERT_TRUE(start(false));
  load(
      LR"(<SOUNDS>
             <GLOBAL_VARIABLE NAME="MusicVolume" VAR_NAME="MusicVol" VAR_VALUE="60"/>
             <GLOBAL_VARIABLE NAME="SoundVolume" VAR_NAME="SoundVol"/>
             <VOLUME_OFF_VARIABLE NAME="MusicVolume"/>
             <VOLUME_OFF_VARIABLE NAME="SoundVolume" VOLUME_OFF="10"/>
             <VOLUME_OFF_VARIABLE NAME="Nowhere" VOLUME_OFF="5"/>
           </SOUNDS>)");
  engine().activation.emit(false);
  // "MusicVolume" names no VOLUME_OFF and drops to 0, "SoundVolume" drops to its 10. The entry
  // "Nowhere" matches no global variable and must not disturb the other two.
  EXPECT_EQ(engineVariable("MusicVol"), 0.0f);
  EXPECT_EQ(engineVariable("SoundVol"), 10.0f);
  // A second loss must not save the silenced values over the real ones.
  engine().activation.emit(false);
  engine().activation.emit(true);
  // Had the second loss saved again, 0 and 10 would come back here instead of 60 and 80.
  EXPECT_EQ(engineVariable("MusicVol"), 60.0f);
  EXPECT_EQ(engineVariable("SoundVol"), 80.0f);
  EXPECT_EQ(sound->getGlobalVariable(L"MusicVolume")->getValue(), 60.0f);
  // Restoring clears the mark in each record, so that the next loss saves the current values
  // afresh.
  for (const Zelvo::VolumeOffVariable& record : sound->getVolumeOffVariables()) {
    EXPECT_FALSE(record.saved) << std::string(record.name.begin(), record.name.end());
  }
  // A return with no loss before it finds nothing saved and leaves the values alone.
  engine().activation.emit(true);
  EXPECT_EQ(engineVariable("MusicVol"), 60.0f);
}

}  // namespace
}  // namespace sound_test
