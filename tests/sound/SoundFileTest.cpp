/*
 * Loads sound descriptions in XML and checks what the interface registers from them: banks, cue
 * variables, global variables and the values used for silencing. The first test takes the whole
 * way through the file layer, while the others hand their text to the fixture's load(). The
 * interface has to be started first, because without an engine it registers nothing. Results are
 * read back by name, and the log shows what was skipped or refused.
 */
#include <core/XMLNode.h>
#include <sound/CueSoundVariable.h>
#include <sound/GlobalSoundVariable.h>
#include <sound/Wavebank.h>
#include <tests/sound/SoundFixture.h>

namespace sound_test {
namespace {

using SoundFile = SoundTest;

// As the game reads it: a file through the file layer, whose banks are read
// through the file layer too.
TEST_F(SoundFile, FillsTheRegistriesFromTheFile) {
  // A second bank of a taken name must not even be read: its file is junk.
  write("data/Sounds/junk.xsb", {1, 2, 3});
  // The first path differs from the written "data/Sounds/ui.xsb" in case and slashes, so the bank
  // loads only if the file layer matches names regardless of both.
  const std::string file =
      R"(<SOUNDS DEFAULT_SOUNDBANK="Soundbank_Music">
           <SOUND_BANK NAME="UI" UPDATE_TICKS="0"><FILE FILENAME="data\sounds\UI.XSB"/></SOUND_BANK>
           <WAVE_BANK NAME="Waves"><FILE FILENAME="data\Sounds\ui.xwb"/></WAVE_BANK>
           <SOUND_BANK NAME="UI"><FILE FILENAME="data\Sounds\junk.xsb"/></SOUND_BANK>
           <SOUND_BANK NAME="Soundbank_Music"><FILE FILENAME="data\Sounds\music.xsb"/></SOUND_BANK>
           <SOUND_BANK NAME="Lost"><FILE FILENAME="data\Sounds\none.xsb"/></SOUND_BANK>
           <CUE_VARIABLE NAME="Lautstaerke" VAR_NAME="Volume"/>
           <CUE_VARIABLE NAME="Lautstaerke" VAR_NAME="Other"/>
           <VOLUME_OFF_VARIABLE NAME="MusicVolume" VOLUME_OFF="2.5"/>
           <VOLUME_OFF_VARIABLE NAME="MusicVolume"/>
         </SOUNDS>)";
  write("data/Sounds/sounds.snd", std::vector<std::uint8_t>(file.begin(), file.end()));
  ASSERT_TRUE(start(false));
  Zelvo::XMLNode root;
  // The 0 makes load() take its first argument as a file name; the fixture passes 1 for XML text.
  ASSERT_TRUE(root.load(L"data\\Sounds\\sounds.snd", 0));
  sound->load(&root);

  ASSERT_NE(sound->getWavebank(L"Waves"), nullptr);
  EXPECT_NE(sound->getWavebank(L"Waves")->getXACT3WaveBank(), nullptr);
  Zelvo::Soundbank* ui = sound->getSoundbank(L"UI");
  ASSERT_NE(ui, nullptr);
  // An explicit 0 is kept as the interval. The music bank has no UPDATE_TICKS and gets 100.
  EXPECT_EQ(ui->getUpdateInterval(), 0u);
  // "Loop" is found only if the first bank named "UI" is the one that was kept.
  EXPECT_NE(ui->getCueIndex(L"Loop"), XACTINDEX_INVALID);
  // Registry names are matched with their case, unlike the file paths above.
  EXPECT_EQ(sound->getSoundbank(L"ui"), nullptr);
  EXPECT_EQ(sound->getDefaultSoundbank(), sound->getSoundbank(L"Soundbank_Music"));
  EXPECT_EQ(sound->getDefaultSoundbank()->getUpdateInterval(), 100u);
  // The first entry of a name wins, so the result is "Volume" and not "Other".
  EXPECT_EQ(sound->getCueVariable(L"Lautstaerke")->getVariableName(), "Volume");
  // These entries form a plain list, so a repeated name gives a second record instead of being
  // skipped. A missing VOLUME_OFF reads as 0.
  ASSERT_EQ(sound->getVolumeOffVariables().size(), 2u);
  EXPECT_EQ(sound->getVolumeOffVariables()[0].offValue, 2.5f);
  EXPECT_EQ(sound->getVolumeOffVariables()[1].offValue, 0.0f);

  // A bank whose file is missing stays, silent.
  Zelvo::Soundbank* lost = sound->getSoundbank(L"Lost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->getXACT3SoundBank(), nullptr);
  EXPECT_EQ(lost->play2D(L"Klick", true), nullptr);
  // Index 0 needs no name lookup, so this shows that playing by index also copes with a bank that
  // has no engine object.
  EXPECT_EQ(lost->play2D(0, nullptr, true), nullptr);
  EXPECT_EQ(lost->play3D(L"Klick", {0, 0, 0}), nullptr);

  const std::string text = log("logfile.log");
  EXPECT_NE(text.find("SOUNDBANK UI already exists! SKIP loading"), std::string::npos) << text;
  EXPECT_NE(text.find("CUE_VARIABLE Lautstaerke already exists! SKIP loading"), std::string::npos);
  // A failed creation would name CreateSoundBank in the log. Its absence shows that neither the
  // junk file nor the missing one was handed to the engine.
  EXPECT_EQ(text.find("CreateSoundBank"), std::string::npos) << text;
}

TEST_F(SoundFile, DefaultSoundbankStaysUnsetWithoutAMatchingBank) {
  struct Case {
    const wchar_t* root;
    bool isDefault;
  };
  const Case cases[] = {
      {L"<SOUNDS DEFAULT_SOUNDBANK=\"UI\">", true},
      {L"<SOUNDS DEFAULT_SOUNDBANK=\"Nowhere\">", false},
      {L"<SOUNDS>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.root, c.root + wcslen(c.root)));
    // Each case gets a new interface, so a default bank set by the case before cannot carry over.
    ASSERT_TRUE(start(false));
    load(c.root + std::wstring(LR"(<SOUND_BANK NAME="UI"><FILE FILENAME="data\Sounds\ui.xsb"/>)"
                               LR"(</SOUND_BANK></SOUNDS>)"));
    EXPECT_EQ(sound->getDefaultSoundbank(), c.isDefault ? sound->getSoundbank(L"UI") : nullptr);
  }
}

TEST_F(SoundFile, GlobalVariablesTakeTheEnginesValueOrSetTheirOwn) {
  ASSERT_TRUE(start(false));
  load(
      LR"(<SOUNDS>
             <GLOBAL_VARIABLE NAME="MusicVolume" VAR_NAME="MusicVol" VAR_VALUE="40"/>
             <GLOBAL_VARIABLE NAME="SoundVolume" VAR_NAME="SoundVol"/>
             <GLOBAL_VARIABLE NAME="Unknown" VAR_NAME="NoSuchVariable"/>
           </SOUNDS>)");
  Zelvo::GlobalSoundVariable* music = sound->getGlobalVariable(L"MusicVolume");
  Zelvo::GlobalSoundVariable* effects = sound->getGlobalVariable(L"SoundVolume");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  // VAR_VALUE is written through to the engine, replacing its 100 with 40. "SoundVolume" has no
  // VAR_VALUE and takes over the engine's 80 instead.
  EXPECT_EQ(music->getValue(), 40.0f);
  EXPECT_EQ(engineVariable("MusicVol"), 40.0f);
  EXPECT_EQ(effects->getValue(), 80.0f);

  EXPECT_EQ(effects->setValue(25.0f), S_OK);
  EXPECT_EQ(engineVariable("SoundVol"), 25.0f);
  EXPECT_EQ(effects->getValue(), 25.0f);

  Zelvo::GlobalSoundVariable* unknown = sound->getGlobalVariable(L"Unknown");
  ASSERT_NE(unknown, nullptr);
  // The engine refuses a variable it does not know and the failure is logged, but the object still
  // stores the 3.
  EXPECT_TRUE(FAILED(unknown->setValue(3.0f)));
  EXPECT_EQ(unknown->getValue(), 3.0f);
  EXPECT_NE(log("logfile.log").find(" Zelvo::GlobalSoundVariable::setValue Line: "),
            std::string::npos);

  // Once the engine is gone a variable still kept by someone only stores.
  music->retain();
  // The reference taken above keeps the variable alive beyond the interface that registered it.
  sound.reset();
  EXPECT_EQ(music->setValue(10.0f), E_FAIL);
  EXPECT_EQ(music->getValue(), 10.0f);
  music->release();
}

}  // namespace
}  // namespace sound_test
