// The game's settings and the sound engine: the global settings handed over
// before the start, 3D audio kept off, and the volumes reaching the
// engine's variables.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/GOBManager.h>
#include <core/Window.h>
#include <core/XMLNode.h>
#include <game/app/MyGlobals.h>
#include <platform/xact3/BankFormat.h>
#include <services/ServiceSet.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundInterface.h>
#include <tests/graphics/HeadlessSystem.h>

namespace {

// Start parameters as the program has them: made by the program's services.
struct ProgramParams {
  Zelvo::ServiceSet services;
  Zelvo::Window window;
  Zelvo::EngineParams params{services, window};

  Zelvo::SoundInitParams& sound() {
    return dynamic_cast<Zelvo::SoundInitParams&>(*params.getSoundParams());
  }
  // The configuration's "ENGINE_PARAMS".
  void load(const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    params.load(&node);
  }
};

class MyGlobalsSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without an audio device the sound engine runs silent.
    system_.enter(clock_).setAudioAvailable(false);
    Zelvo::GOBManager::getInstance().createDefaultOrder(0);
  }
  void TearDown() override { system_.leave(); }

  // The game's global settings file with the two volume variables.
  std::vector<std::uint8_t> writeFactorySettings() {
    const std::vector<std::uint8_t> bytes = *platform::xact3::writeGlobalSettings(
        {{{"MusicVolume", 100, 0, 100}, {"SoundVolume", 100, 0, 100}}, {}});
    std::filesystem::create_directories("data/Sounds");
    std::ofstream("data/Sounds/factory.xgs", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  static float engineVariable(const Zelvo::SoundInterface& sound, const char* name) {
    IXACT3Engine* engine = sound.getXACT3Engine();
    float value = -1.0f;
    engine->GetGlobalVariable(engine->GetGlobalVariableIndex(name), &value);
    return value;
  }

  platform::win32::ManualClock clock_;

 private:
  graphics_test::HeadlessSystem system_;
};

TEST_F(MyGlobalsSound, InitHandsTheFactorySettingsOverWith3DOff) {
  const std::vector<std::uint8_t> factory = writeFactorySettings();
  ProgramParams start;
  start.load(L"<ENGINE_PARAMS><SOUNDINITPARAMS INIT_3D=\"1\"/></ENGINE_PARAMS>");
  ASSERT_TRUE(start.sound().m_init3D);
  TimeManagement::MyGlobals globals;
  EXPECT_TRUE(globals.init(start.params));

  const Zelvo::SoundInitParams& sound = start.sound();
  EXPECT_FALSE(sound.m_init3D);
  const XACT_RUNTIME_PARAMETERS& runtime = sound.m_runtime_params;
  ASSERT_NE(runtime.pGlobalSettingsBuffer, nullptr);
  ASSERT_EQ(runtime.globalSettingsBufferSize, factory.size());
  EXPECT_EQ(std::memcmp(runtime.pGlobalSettingsBuffer, factory.data(), factory.size()), 0);
  EXPECT_EQ(runtime.globalSettingsFlags, XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA);

  // The sound engine starts from them (and frees the buffer) without 3D.
  Zelvo::SoundInterface started;
  EXPECT_TRUE(started.init(&start.sound()));
  EXPECT_FALSE(started.is3DSetUp());
  EXPECT_EQ(engineVariable(started, "MusicVolume"), 100.0f);
}

// Nothing to hand over leaves the runtime parameters as they were; an empty
// buffer would only make the sound engine refuse its settings.
TEST_F(MyGlobalsSound, WithoutFactorySettingsTheSoundEngineStartsWithout3D) {
  for (const bool emptyFile : {false, true}) {
    SCOPED_TRACE(emptyFile ? "an empty file" : "no file");
    if (emptyFile) {
      std::filesystem::create_directories("data/Sounds");
      std::ofstream("data/Sounds/factory.xgs", std::ios::binary);
    }
    ProgramParams start;
    start.load(L"<ENGINE_PARAMS><SOUNDINITPARAMS INIT_3D=\"1\"/></ENGINE_PARAMS>");
    TimeManagement::MyGlobals globals;
    EXPECT_TRUE(globals.init(start.params));
    const XACT_RUNTIME_PARAMETERS& runtime = start.sound().m_runtime_params;
    EXPECT_EQ(runtime.pGlobalSettingsBuffer, nullptr);
    EXPECT_EQ(runtime.globalSettingsBufferSize, 0u);
    EXPECT_EQ(runtime.globalSettingsFlags, 0u);
    EXPECT_FALSE(start.sound().m_init3D);
  }
}

// The volumes go to the program's sound interface, started once for the
// whole test program the way the game starts it; its start settings must
// outlive it.
Zelvo::SoundInterface& startProgramSound() {
  static ProgramParams* const start = [] {
    auto* made = new ProgramParams;
    TimeManagement::MyGlobals globals;
    globals.init(made->params);
    Zelvo::SoundInterface* sound = Zelvo::SoundInterface::getInstance();
    sound->init(&made->sound());
    Zelvo::XMLNode file;
    file.load(
        L"<SOUNDS><GLOBAL_VARIABLE NAME=\"MusicVolume\" VAR_NAME=\"MusicVolume\"/>"
        L"<GLOBAL_VARIABLE NAME=\"SoundVolume\" VAR_NAME=\"SoundVolume\"/></SOUNDS>",
        1);
    sound->load(&file);
    return made;
  }();
  (void)start;
  return *Zelvo::SoundInterface::getInstance();
}

TEST_F(MyGlobalsSound, VolumesAreClampedByTheSettersAndReachTheSoundEngine) {
  writeFactorySettings();
  const Zelvo::SoundInterface& sound = startProgramSound();
  ASSERT_NE(sound.getGlobalVariable(L"MusicVolume"), nullptr);
  struct Case {
    const char* name;
    bool music;
    float given;
    float stored;
  };
  const Case cases[] = {
      {"music above 100", true, 150.0f, 100.0f}, {"music below 0", true, -5.0f, 0.0f},
      {"music in range", true, 42.5f, 42.5f},    {"sound above 100", false, 150.0f, 100.0f},
      {"sound below 0", false, -5.0f, 0.0f},     {"sound in range", false, 12.0f, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeManagement::MyGlobals globals;
    if (c.music) {
      globals.setMusicVolume(c.given);
    } else {
      globals.setSoundVolume(c.given);
    }
    const float stored = c.music ? globals.getMusicVolume() : globals.getSoundVolume();
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(engineVariable(sound, "MusicVolume"), globals.getMusicVolume());
    EXPECT_EQ(engineVariable(sound, "SoundVolume"), globals.getSoundVolume());
  }
}

TEST_F(MyGlobalsSound, VolumesReadFromTheConfigurationAreAppliedAsRead) {
  writeFactorySettings();
  const Zelvo::SoundInterface& sound = startProgramSound();
  TimeManagement::MyGlobals globals;
  Zelvo::XMLNode node;
  ASSERT_TRUE(
      node.load(L"<API_PARAMS><VOLUME SOUNDVOLUME=\"20\" MUSICVOLUME=\"130\"/></API_PARAMS>", 1));
  globals.load(&node);
  EXPECT_EQ(globals.getSoundVolume(), 20.0f);
  EXPECT_EQ(globals.getMusicVolume(), 130.0f);
  EXPECT_EQ(engineVariable(sound, "SoundVolume"), 20.0f);
  // The engine keeps its variable within its own range.
  EXPECT_EQ(engineVariable(sound, "MusicVolume"), 100.0f);
}

}  // namespace
