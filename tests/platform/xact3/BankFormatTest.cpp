/*
 * Checks the readers and writers of the settings, wave bank and sound bank formats and the WAV
 * decoder. The standard files are read back, cut, lengthened and damaged, and go both to the plain
 * readers and, for the two bank kinds, through the engine's create calls. The WAV tests patch
 * single header bytes at fixed offsets of a file from makeWav, so they depend on the header layout
 * it writes.
 */
#include <cstdint>

#include <platform/xact3/BankFormat.h>
#include <platform/xact3/WaveFile.h>
#include <tests/platform/xact3/SoundFixture.h>

namespace {

using namespace platform::xact3;
using xact3_test::Bytes;
using xact3_test::EngineTest;
using xact3_test::makeWav;
using xact3_test::standardFiles;

// Asks the engine to make a bank of `bytes`; true when it did.
bool engineTakes(IXACT3Engine* engine, const std::string& kind, const Bytes& bytes) {
  // An empty vector may give a null pointer. Passing a real address makes the size of 0 the thing
  // that is refused.
  const void* data = bytes.empty() ? static_cast<const void*>("") : bytes.data();
  const auto size = static_cast<DWORD>(bytes.size());
  if (kind == "wave bank") {
    IXACT3WaveBank* bank = nullptr;
    const HRESULT result = engine->CreateInMemoryWaveBank(data, size, 0, 0, &bank);
    // Success and a non-null bank must go together, for damaged input too.
    EXPECT_EQ(SUCCEEDED(result), bank != nullptr);
    // The bank is destroyed before returning, so none is left pointing at the caller's bytes.
    return bank && SUCCEEDED(bank->Destroy());
  }
  IXACT3SoundBank* bank = nullptr;
  const HRESULT result = engine->CreateSoundBank(data, size, 0, 0, &bank);
  EXPECT_EQ(SUCCEEDED(result), bank != nullptr);
  return bank && SUCCEEDED(bank->Destroy());
}

bool readable(const std::string& kind, const Bytes& bytes) {
  if (kind == "settings") {
    return readGlobalSettings(bytes).has_value();
  }
  if (kind == "wave bank") {
    return readWaveBank(bytes).has_value();
  }
  return readSoundBank(bytes).has_value();
}

using BankLoading = EngineTest;

// The kinds are compared as text by both helpers. engineTakes treats whatever is not a wave bank
// as a sound bank, so its callers have to leave out the settings.
const struct {
  const char* kind;
  const char* file;
} kFiles[] = {{"settings", "global.xgs"}, {"wave bank", "waves.xwb"}, {"sound bank", "sounds.xsb"}};

TEST(BankFormat, WrittenFilesReadBackAsTheyWere) {
  const auto& files = standardFiles();
  const auto settings = readGlobalSettings(files.at("global.xgs"));
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->variables.size(), 2u);
  EXPECT_EQ(settings->variables[0].name, "SoundVolume");
  EXPECT_EQ(settings->variables[0].minimum, -100.0f);
  EXPECT_EQ(settings->categories[0].volumeVariable, "SoundVolume");
  // A category without a volume variable reads back with an empty name.
  EXPECT_EQ(settings->categories[1].volumeVariable, "");
  const auto sounds = readSoundBank(files.at("sounds.xsb"));
  ASSERT_TRUE(sounds);
  EXPECT_EQ(sounds->name, "Sounds");
  ASSERT_EQ(sounds->cues.size(), 7u);
  EXPECT_EQ(sounds->cues[1].volume, 0.5f);
  EXPECT_EQ(sounds->cues[1].releaseMs, 20u);
  EXPECT_EQ(sounds->cues[5].loopCount, kLoopForever);
  EXPECT_EQ(sounds->cues[3].category, "Sound");
  const auto waves = readWaveBank(files.at("waves.xwb"));
  ASSERT_TRUE(waves);
  ASSERT_EQ(waves->waves.size(), 3u);
  EXPECT_EQ(waves->waves[1].name, "stereo");
}

TEST_F(BankLoading, EveryTruncationOfAFileFailsSafely) {
  ASSERT_EQ(start({}), S_OK);
  for (const auto& f : kFiles) {
    const Bytes& whole = standardFiles().at(f.file);
    // Runs from the empty file to one byte short of the whole, so a cut falls inside every field.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(readable(f.kind, cut)) << f.kind << " cut to " << size;
      if (std::string(f.kind) != "settings") {
        EXPECT_FALSE(engineTakes(engine_, f.kind, cut)) << f.kind << " cut to " << size;
      }
    }
    // The length must match exactly: a single trailing byte is refused as well.
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(readable(f.kind, longer)) << f.kind << " with a byte too many";
  }
}

// Damaged bytes (a deterministic sequence of changes) must never crash or
// read outside the buffer; whatever is accepted must be a valid record.
TEST_F(BankLoading, DamagedFilesNeverCrash) {
  ASSERT_EQ(start({}), S_OK);
  std::uint32_t state = 12345;
  // Unsigned arithmetic wraps at 32 bits by definition, so the fixed seed gives the same damage in
  // each run and a failure can be repeated. The state runs on from file to file, so changing one
  // file or the round count also changes the damage done to later ones.
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (const auto& f : kFiles) {
    const Bytes& whole = standardFiles().at(f.file);
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = whole;
      for (int changes = 1 + next() % 4; changes > 0; --changes) {
        // The new value comes from the top byte, since the low bits of such a generator repeat
        // after short periods.
        damaged[next() % damaged.size()] = static_cast<std::uint8_t>(next() >> 24);
      }
      // Whether the engine accepts the damaged bank is left open; the call only has to return with
      // result and pointer in agreement.
      if (readable(f.kind, damaged) && std::string(f.kind) != "settings") {
        engineTakes(engine_, f.kind, damaged);
      }
    }
  }
}

TEST(BankFormat, WavesOtherThanSmallPcmAreRefused) {
  Bytes wav = makeWav(22050, 1, {0, 1000});
  ASSERT_TRUE(decodeWav(wav));
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"not RIFF", 0, 'X'},
      {"not WAVE", 8, 'X'},
      {"float samples", 20, 3},
      {"three channels", 22, 3},
      {"24 bits", 34, 24},
      {"rate 0", 24, 0},
      {"rate beyond 384 kHz", 26, 0x7F},
      {"block size wrong", 32, 7},
      {"data past the end", 41, 1},
  };
  for (const auto& c : cases) {
    Bytes bad = wav;
    if (std::string(c.what) == "rate 0") {
      // 22050 is 0x5622, so clearing byte 24 alone would leave 0x5600, a valid rate. The other
      // nonzero byte has to go too.
      bad[25] = bad[26] = 0;
    }
    // One byte is enough for the large values: 0x7F at offset 26 adds 127 * 65536 to the rate, and
    // 1 at offset 41 adds 256 to a data size of 4.
    bad[c.at] = c.value;
    EXPECT_FALSE(decodeWav(bad)) << c.what;
  }
  const auto decoded = decodeWav(wav);
  EXPECT_EQ(decoded->sampleRate, 22050);
  EXPECT_EQ(decoded->frames(), 2u);
}

// The samples stay in the file's bytes and are decoded one by one: 8 bits
// unsigned around 128, 16 bits signed, interleaved; a last partial frame is
// not part of the wave.
TEST(BankFormat, WaveSamplesAreDecodedFromTheFileBytes) {
  // makeWav writes 16-bit samples, so this starts from a bare header, turns it into an 8-bit one
  // and appends the three samples by hand.
  Bytes eightBit = makeWav(8000, 1, {});
  eightBit[32] = 1;  // block size
  eightBit[34] = 8;  // bits
  eightBit[40] = 3;  // data size
  for (const std::uint8_t sample : {0, 128, 255}) {
    eightBit.push_back(sample);
  }
  // Two frames and half of a third.
  const Bytes stereo = makeWav(8000, 2, {-32768, 16384, 0, 32767, 5});
  // The five stereo samples make two and a half frames, so 2 are expected and the 5 must not
  // appear. Expected values are (sample - 128) / 128 for 8 bits and sample / 32768 for 16 bits.
  const struct {
    const char* what;
    const Bytes& wav;
    std::size_t frames;
    std::vector<float> samples;
  } cases[] = {
      {"8 bits", eightBit, 3, {-1.0f, 0.0f, 127.0f / 128.0f}},
      {"16 bits stereo", stereo, 2, {-1.0f, 0.5f, 0.0f, 32767.0f / 32768.0f}},
  };
  for (const auto& c : cases) {
    const auto wave = decodeWav(c.wav);
    ASSERT_TRUE(wave) << c.what;
    EXPECT_EQ(wave->frames(), c.frames) << c.what;
    std::vector<float> decoded(c.samples.size());
    // The count is in samples, not frames: the stereo case asks for 4, which is 2 frames of 2
    // channels.
    wave->decode(0, decoded.size(), decoded.data());
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_FLOAT_EQ(decoded[i], c.samples[i]) << c.what << " sample " << i;
    }
  }
}

TEST(BankFormat, WritersRefuseWhatCannotBeStored) {
  GlobalSettings settings;
  settings.categories.push_back({"Music", "MusicVolume"});  // no such variable
  EXPECT_FALSE(writeGlobalSettings(settings));
  SoundBankFile sounds{"Sounds", {}};
  // A default cue has empty names, and the writer must refuse it.
  sounds.cues.push_back(CueInfo{});  // no names
  EXPECT_FALSE(writeSoundBank(sounds));
  // A bank name of 256 characters is too long to be stored.
  WaveBankFile waves{std::string(256, 'x'), {}};
  EXPECT_FALSE(writeWaveBank(waves));
}

}  // namespace
