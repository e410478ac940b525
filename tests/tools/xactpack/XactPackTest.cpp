/*
 * Runs xactpack::pack on short descriptions held in strings, with a callback in place of the disk.
 * One test reads the resulting sound bank back with platform::xact3::readSoundBank to check
 * defaults and given options; the other compares complete error messages, so a change of wording
 * in the packer must be repeated here.
 */
#include <string>

#include <gtest/gtest.h>

#include <platform/xact3/BankFormat.h>
#include <tools/xactpack/XactPack.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A WAV file of one 16-bit mono frame at 8 kHz.
Bytes tinyWav() {
  // The header's numbers have to agree: 0x1F40 is 8000 frames a second, 0x3E80 is 16000 bytes a
  // second at 2 bytes a frame, and the RIFF size 0x26 is 36 + 2 bytes of data.
  const char bytes[] =
      "RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0"
      "data\x02\0\0\0\x10\x00";
  // Leaves out the literal's closing zero, which is not part of the WAV data.
  return Bytes(bytes, bytes + sizeof bytes - 1);
}

// The callback knows two paths: a.wav is a valid sound, text.wav can be read but is no WAV file.
// Any other path gives nothing, which pack reports as a file it cannot read.
std::optional<std::vector<xactpack::OutputFile>> packText(const std::string& text,
                                                          std::string& error) {
  return xactpack::pack(
      text,
      [](const std::string& path) -> std::optional<Bytes> {
        if (path == "a.wav") {
          return tinyWav();
        }
        if (path == "text.wav") {
          return Bytes{'h', 'i'};
        }
        return std::nullopt;
      },
      error);
}

TEST(XactPack, MakesTheDescribedFilesInOrder) {
  std::string error;
  const auto files = packText(
      "# sounds\n"
      "settings s.xgs\nvariable V 50 0 100\ncategory C V\n\n"
      "wavebank W w.xwb\nwave a a.wav\n"
      "soundbank S s.xsb\ncue One W a\ncue Two W a category=C loop=forever volume=12.5 "
      "release=0\n",
      error);
  ASSERT_TRUE(files) << error;
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].path, "s.xgs");
  EXPECT_EQ((*files)[1].path, "w.xwb");
  const auto bank = platform::xact3::readSoundBank((*files)[2].bytes);
  ASSERT_TRUE(bank);
  // Cue One has no options and so shows the defaults, 20 ms and full volume. Cue Two shows that an
  // explicit release=0 is kept apart from a missing one, and that volume is a percentage: 12.5
  // becomes 0.125.
  EXPECT_EQ(bank->cues[0].releaseMs, 20u);
  EXPECT_EQ(bank->cues[0].volume, 1.0f);
  EXPECT_EQ(bank->cues[1].category, "C");
  EXPECT_EQ(bank->cues[1].loopCount, platform::xact3::kLoopForever);
  EXPECT_EQ(bank->cues[1].volume, 0.125f);
  EXPECT_EQ(bank->cues[1].releaseMs, 0u);
}

// A variable's numbers come as initial, min, max, so "5 0 2" fails because 5 is above 2. The last
// case is found for the settings file as a whole, so its message starts with the path "s" instead
// of a line number.
TEST(XactPack, WrongDescriptionsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"variable V 1 0 2\n", "line 1: variable before settings"},
      {"settings s\nvariable V 5 0 2\n", "line 2: variable V needs numbers min <= initial <= max"},
      {"settings s\nvariable V 1,5 0 2\n",
       "line 2: variable V needs numbers min <= initial <= max"},
      {"wavebank W w\nwave a missing.wav\n", "line 2: cannot read missing.wav"},
      {"wavebank W w\nwave a text.wav\n",
       "line 2: text.wav is not a WAV file of 8- or 16-bit PCM, mono or stereo"},
      {"soundbank S s\ncue C W a loop=255\n", "line 2: cue C: bad option loop=255"},
      {"soundbank S s\ncue C W a volume=-1\n", "line 2: cue C: bad option volume=-1"},
      {"soundbank S s\ncue C W a fast\n", "line 2: cue C: bad option fast"},
      {"sounds s\n", "line 1: unknown line or wrong number of words: sounds"},
      {"settings s\ncategory C Missing\n",
       "s: a name is empty or too long, too many entries, or a category names no variable"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(packText(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
