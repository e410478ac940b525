/*
 * Builds the sound files in memory and runs the engine the tests work on. makeWav() writes WAV
 * bytes, packFiles() hands them with a text description to the packer, and standardFiles() keeps
 * one packed set for the whole run. EngineTest resets the platform around each test and installs
 * its manual clock; start() or startStandard() then creates the engine, play() starts cues, and
 * pull() takes the output.
 */
#include "tests/platform/xact3/SoundFixture.h"

#include <platform/ResetForTests.h>
#include <tools/xactpack/XactPack.h>

namespace xact3_test {

namespace {

// Writes little-endian values and tags into a buffer of the final size.
struct Writer {
  Bytes& out;
  std::size_t at = 0;
  // Low byte first: put(0x0102, 2) writes 02 01. Nothing here grows the buffer, so it must already
  // have room.
  void put(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      out[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
  void tag(const char* text) {
    for (int i = 0; i < 4; ++i) {
      out[at++] = static_cast<std::uint8_t>(text[i]);
    }
  }
};

std::vector<std::int16_t> steady() {
  return std::vector<std::int16_t>(100, 16384);
}

}  // namespace

const std::vector<std::int16_t> kRamp = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
const std::vector<std::int16_t> kStereo = {100, -100, 200, -200, 300, -300, 400, -400};

Bytes makeWav(int rate, int channels, const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // 44 bytes of header: 12 for RIFF and WAVE, 24 for the format chunk, 8 for the head of the data
  // chunk.
  Bytes out(44 + dataBytes);
  Writer w{out};
  w.tag("RIFF");
  // Counts what follows this field, which is the file less 8 bytes. The 8 samples of kRamp make 16
  // data bytes, a file of 60 and a size of 52.
  w.put(36 + dataBytes, 4);
  w.tag("WAVE");
  w.tag("fmt ");
  w.put(16, 4);
  w.put(1, 2);  // PCM
  w.put(channels, 2);
  w.put(rate, 4);
  w.put(rate * channels * 2, 4);
  w.put(channels * 2, 2);
  w.put(16, 2);
  w.tag("data");
  w.put(dataBytes, 4);
  for (std::int16_t s : samples) {
    w.put(static_cast<std::uint16_t>(s), 2);
  }
  return out;
}

std::map<std::string, Bytes> packFiles(std::string_view description,
                                       const std::map<std::string, Bytes>& waves) {
  std::string error;
  const auto files = xactpack::pack(
      description,
      [&](const std::string& path) -> std::optional<Bytes> {
        auto it = waves.find(path);
        return it == waves.end() ? std::nullopt : std::optional<Bytes>(it->second);
      },
      error);
  std::map<std::string, Bytes> out;
  if (!files) {
    // Does not end the test; the empty map returned makes a later at() throw.
    ADD_FAILURE() << error;
    return out;
  }
  for (const auto& file : *files) {
    out[file.path] = file.bytes;
  }
  return out;
}

const std::map<std::string, Bytes>& standardFiles() {
  // Packed on first use and kept until the program ends, so pointers into these bytes outlive
  // every engine given them.
  static const auto files = packFiles(R"(
settings global.xgs
variable SoundVolume 100 -100 200
variable Unused 0 0 1
category Sound SoundVolume
category Fixed

wavebank Waves waves.xwb
wave ramp ramp.wav
wave stereo stereo.wav
wave steady steady.wav

soundbank Sounds sounds.xsb
cue Ramp Waves ramp release=0
cue Half Waves ramp volume=50
cue Stereo Waves stereo
cue Loud Waves ramp category=Sound
cue Twice Waves ramp loop=1
cue Forever Waves steady loop=forever release=10
cue Missing Elsewhere ramp
)",
                                      {{"ramp.wav", makeWav(44100, 1, kRamp)},
                                       {"stereo.wav", makeWav(44100, 2, kStereo)},
                                       {"steady.wav", makeWav(44100, 1, steady())}});
  return files;
}

void EngineTest::SetUp() {
  backend_ = &platform::resetForTests();
  platform::win32::setClock(&clock_);
}

// A test that has released its engine must set engine_ to null. The platform is reset last, after
// the engine has let go of its output.
void EngineTest::TearDown() {
  if (engine_) {
    engine_->ShutDown();
    engine_->Release();
  }
  platform::resetForTests();
}

// Returns the result unchecked, as some tests expect an error. The flags stay 0, so the engine
// does not take over the buffer, which belongs to the caller.
HRESULT EngineTest::start(const Bytes& settings, XACT_NOTIFICATION_CALLBACK callback) {
  EXPECT_EQ(XACT3CreateEngine(0, &engine_), S_OK);
  XACT_RUNTIME_PARAMETERS params{};
  params.pGlobalSettingsBuffer = const_cast<std::uint8_t*>(settings.data());
  params.globalSettingsBufferSize = static_cast<DWORD>(settings.size());
  params.fnNotificationCallback = callback;
  return engine_->Initialize(&params);
}

// A failed ASSERT leaves only this function; the calling test carries on.
void EngineTest::startStandard(XACT_NOTIFICATION_CALLBACK callback) {
  const auto& files = standardFiles();
  ASSERT_EQ(start(files.at("global.xgs"), callback), S_OK);
  const Bytes& waves = files.at("waves.xwb");
  const Bytes& sounds = files.at("sounds.xsb");
  ASSERT_EQ(engine_->CreateInMemoryWaveBank(waves.data(), static_cast<DWORD>(waves.size()), 0, 0,
                                            &waves_),
            S_OK);
  ASSERT_EQ(
      engine_->CreateSoundBank(sounds.data(), static_cast<DWORD>(sounds.size()), 0, 0, &sounds_),
      S_OK);
}

IXACT3Cue* EngineTest::play(const char* name) {
  IXACT3Cue* cue = nullptr;
  EXPECT_EQ(sounds_->Prepare(sounds_->GetCueIndex(name), 0, 0, &cue), S_OK) << name;
  if (cue) {
    EXPECT_EQ(cue->Play(), S_OK) << name;
  }
  return cue;
}

DWORD EngineTest::state(IXACT3Cue* cue) {
  DWORD value = 0;
  EXPECT_EQ(cue->GetState(&value), S_OK);
  return value;
}

std::vector<float> EngineTest::pull(int frames) {
  // -9 lies outside the range of the mix, so a sample the backend did not write stands out.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, -9.0f);
  EXPECT_TRUE(backend_->pullAudio(out.data(), frames));
  return out;
}

}  // namespace xact3_test
