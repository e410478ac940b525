#pragma once
// What the sound tests start from: the shared engine (whose activation
// signal the interface follows), a null backend whose audio device can be
// switched off, the headless platform with a manual clock (a silent sound
// engine moves its cues on by it) and the default file order, and a sound
// interface of the test's own with small banks made for it:
//
//   wave bank "data/Sounds/ui.xwb"  waves "click" (100 ms) and "tune" (1 s)
//   sound bank "data/Sounds/ui.xsb" cues "Klick" (click), "Loop" (tune,
//                                    endless), "Broken" (a wave nobody has)
//   sound bank "data/Sounds/music.xsb" cue "Menu" (tune)
//   global settings                 variables "MusicVol" (100) and
//                                    "SoundVol" (80), each 0 ... 100

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/GOBManager.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <platform/xact3/BankFormat.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>
#include <tests/support/HeadlessPlatform.h>

namespace sound_test {

// A mono 16-bit PCM WAV file of `frames` frames at 8000 Hz, never silent.
inline std::vector<std::uint8_t> wavFile(std::uint32_t frames) {
  std::vector<std::uint8_t> bytes;
  auto text = [&](const char* four) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(four[i]));
    }
  };
  auto number = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  };
  const std::uint32_t dataBytes = frames * 2;
  text("RIFF");
  number(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  number(16, 4);
  number(1, 2);  // PCM
  number(1, 2);  // mono
  number(8000, 4);
  number(16000, 4);
  number(2, 2);
  number(16, 2);
  text("data");
  number(dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    number((i % 2) ? 0x2000u : 0xE000u, 2);
  }
  return bytes;
}

// The engine every test shares, on the default services.
inline Zelvo::ZelvoEngine& engine() {
  static Zelvo::ZelvoEngine* const shared = Zelvo::ZelvoEngine::getInstance();
  return *shared;
}

// Records the cues whose stopped signal fired.
struct StopRecorder : sigslot::has_slots<> {
  void listen(Zelvo::PlayingSoundCue& cue) { cue.stopped.connect(this, &StopRecorder::onStopped); }
  void onStopped(Zelvo::PlayingSoundCue& cue) { stops.push_back(&cue); }
  std::vector<Zelvo::PlayingSoundCue*> stops;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine();
    backend = &headless.emplace(&clock).backend();
    // Without a device the engine runs silent and moves cues on by the
    // clock, which the tests control.
    backend->setAudioAvailable(false);
    Zelvo::GOBManager::getInstance().createDefaultOrder(0);
    writeBanks();
  }

  void TearDown() override {
    sound.reset();
    headless.reset();
  }

  void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    headless->folder().write(relative, bytes);
  }

  std::string log(const std::string& name) const { return headless->log(name); }

  // Starts a new interface with the fixture's global settings.
  bool start(bool init3D) {
    params = Zelvo::SoundInitParams();
    params.m_init3D = init3D;
    params.m_runtime_params.pGlobalSettingsBuffer = settingsBytes.data();
    params.m_runtime_params.globalSettingsBufferSize = static_cast<DWORD>(settingsBytes.size());
    sound = std::make_unique<Zelvo::SoundInterface>();
    return sound->init(&params);
  }

  void load(const std::wstring& text) {
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(text, 1));
    sound->load(&root);
  }

  // Started, with both sound banks loaded.
  Zelvo::Soundbank& startWithBanks(bool init3D) {
    EXPECT_TRUE(start(init3D));
    load(
        LR"(<SOUNDS DEFAULT_SOUNDBANK="UI">
               <WAVE_BANK NAME="Waves"><FILE FILENAME="data\Sounds\ui.xwb"/></WAVE_BANK>
               <SOUND_BANK NAME="UI"><FILE FILENAME="data\Sounds\ui.xsb"/></SOUND_BANK>
               <SOUND_BANK NAME="Soundbank_Music"><FILE FILENAME="data\Sounds\music.xsb"/></SOUND_BANK>
             </SOUNDS>)");
    return *sound->getSoundbank(L"UI");
  }

  // Moves the clock on and runs one update step.
  void runFor(std::chrono::milliseconds time) {
    clock.advance(time);
    sound->update();
  }

  float engineVariable(const char* name) const {
    IXACT3Engine* soundEngine = sound->getXACT3Engine();
    float value = -1.0f;
    soundEngine->GetGlobalVariable(soundEngine->GetGlobalVariableIndex(name), &value);
    return value;
  }

  platform::win32::ManualClock clock{std::chrono::hours(1)};
  std::optional<testing_support::HeadlessPlatform> headless;
  platform::backend::NullBackend* backend = nullptr;
  std::vector<std::uint8_t> settingsBytes;
  Zelvo::SoundInitParams params;
  std::unique_ptr<Zelvo::SoundInterface> sound;

 private:
  void writeBanks() {
    using namespace platform::xact3;
    settingsBytes = *writeGlobalSettings(
        {{{"MusicVol", 100, 0, 100}, {"SoundVol", 80, 0, 100}}, {{"Music", "MusicVol"}}});
    write("data/Sounds/ui.xwb",
          *writeWaveBank({"Waves", {{"click", wavFile(800)}, {"tune", wavFile(8000)}}}));
    auto cue = [](const char* name, const char* wave, const char* category) {
      CueInfo info;
      info.name = name;
      info.waveBank = "Waves";
      info.wave = wave;
      info.category = category;
      return info;
    };
    CueInfo loop = cue("Loop", "tune", "");
    loop.loopCount = kLoopForever;
    write("data/Sounds/ui.xsb",
          *writeSoundBank({"UI", {cue("Klick", "click", ""), loop, cue("Broken", "nothing", "")}}));
    write("data/Sounds/music.xsb", *writeSoundBank({"Music", {cue("Menu", "tune", "Music")}}));
  }
};

}  // namespace sound_test
