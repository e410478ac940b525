/*
 * Turns the three sound file kinds into records and back. Each reader checks the magic and
 * version, pulls the fields through a ByteReader and hands the record to finish(), which accepts
 * it only when the bytes are used up exactly and valid() agrees. Each writer runs the same valid()
 * first and then emits the fields through a ByteWriter. The two sides share no table of the
 * layout, so the field order in a reader and its writer has to be changed together.
 */
#include "platform/xact3/BankFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::xact3 {

namespace {

// Written after the magic by every writer and compared for equality by header(), so raising it
// makes the readers refuse files packed before.
constexpr std::uint16_t kVersion = 1;
constexpr char kSettingsMagic[4] = {'Z', 'X', 'G', 'S'};
constexpr char kWaveBankMagic[4] = {'Z', 'X', 'W', 'B'};
constexpr char kSoundBankMagic[4] = {'Z', 'X', 'S', 'B'};

// Reads little-endian values; once a read would pass the end it fails, and
// every later read fails too, so callers check once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && pos_ == bytes_.size(); }

  // take() has already moved pos_ past the value, so the bytes are indexed back from there. The
  // first byte is the lowest: 34 12 read with size 2 gives 0x1234. A failed read gives 0, and size
  // must not exceed 4, the width of the result.
  std::uint32_t unsignedValue(std::size_t size) {
    std::uint32_t value = 0;
    if (take(size)) {
      for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(bytes_[pos_ - size + i]) << (8 * i);
      }
    }
    return value;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(unsignedValue(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedValue(2)); }
  std::uint32_t u32() { return unsignedValue(4); }
  // Any bit pattern gets through here, NaN and infinity included; the valid() functions sort those
  // out afterwards.
  float f32() { return std::bit_cast<float>(u32()); }

  // One length byte, then that many characters without a terminator. This is why kMaxNameBytes is
  // 255.
  std::string text() {
    const std::size_t length = u8();
    if (!take(length)) {
      return {};
    }
    return std::string(bytes_.begin() + (pos_ - length), bytes_.begin() + pos_);
  }

  // A view into the input, not a copy, so it lives only as long as those bytes. A block of length
  // 0 and a failed read both come back empty; ok() tells them apart.
  std::span<const std::uint8_t> block(std::size_t length) {
    if (!take(length)) {
      return {};
    }
    return bytes_.subspan(pos_ - length, length);
  }

  // The magic and version of one of our files.
  bool header(const char (&magic)[4]) {
    const std::span<const std::uint8_t> found = block(4);
    // A failed block is empty, so the size test has to come before memcmp.
    const bool known = found.size() == 4 && std::memcmp(found.data(), magic, 4) == 0;
    return u16() == kVersion && known && ok_;
  }

 private:
  bool take(std::size_t size) {
    // Compared with what is left instead of adding size to pos_, so a huge length from a damaged
    // file cannot wrap around. pos_ never passes the end, which keeps the subtraction from going
    // negative.
    if (!ok_ || size > bytes_.size() - pos_) {
      ok_ = false;
      return false;
    }
    pos_ += size;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  // The mirror of ByteReader::unsignedValue: 0x1234 with size 2 is stored as 34 12, whatever the
  // byte order of the machine.
  void unsignedValue(std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
  void u8(std::uint8_t value) { unsignedValue(value, 1); }
  // Takes a size_t so that container sizes can be passed directly, but keeps just the low 16 bits.
  // The caller must have checked the count against kMaxEntries.
  void u16(std::size_t value) { unsignedValue(static_cast<std::uint32_t>(value), 2); }
  void u32(std::uint32_t value) { unsignedValue(value, 4); }
  void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
  void text(const std::string& value) {
    // The length has to fit one byte; the name checks in valid() ensure that before a writer gets
    // here.
    u8(static_cast<std::uint8_t>(value.size()));
    block(value.data(), value.size());
  }
  void block(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  void header(const char (&magic)[4]) {
    block(magic, 4);
    u16(kVersion);
  }
  // Moves the buffer out, so this is the last call on a writer.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// For names that something is looked up by; an empty one is refused because elsewhere empty means
// "none".
bool validName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxNameBytes;
}

bool validOptionalName(const std::string& name) {
  return name.size() <= kMaxNameBytes;
}

bool hasVariable(const GlobalSettings& settings, const std::string& name) {
  return std::any_of(settings.variables.begin(), settings.variables.end(),
                     [&](const VariableInfo& v) { return v.name == name; });
}

bool valid(const GlobalSettings& settings) {
  if (settings.variables.size() > kMaxEntries || settings.categories.size() > kMaxEntries) {
    return false;
  }
  for (const VariableInfo& v : settings.variables) {
    // Tested apart from the ranges below, because comparisons with NaN are false and a NaN would
    // slip through them.
    const bool finite =
        std::isfinite(v.initial) && std::isfinite(v.minimum) && std::isfinite(v.maximum);
    if (!validName(v.name) || !finite || v.minimum > v.maximum || v.initial < v.minimum ||
        v.initial > v.maximum) {
      return false;
    }
  }
  for (const CategoryInfo& c : settings.categories) {
    if (!validName(c.name) || !validOptionalName(c.volumeVariable)) {
      return false;
    }
    // The variable may stand anywhere in the list, since the categories are checked when all
    // variables are known.
    if (!c.volumeVariable.empty() && !hasVariable(settings, c.volumeVariable)) {
      return false;
    }
  }
  return true;
}

// A wave bank as a file or as a view.
template <typename Bank>
bool validWaveBank(const Bank& bank) {
  if (!validName(bank.name) || bank.waves.size() > kMaxEntries) {
    return false;
  }
  return std::all_of(bank.waves.begin(), bank.waves.end(), [](const auto& w) {
    // The length of a wave is stored in 32 bits, so a larger one could not be written back.
    return validName(w.name) && w.wav.size() <= 0xFFFFFFFFu;
  });
}

bool valid(const WaveBankFile& bank) {
  return validWaveBank(bank);
}

bool valid(const WaveBankView& bank) {
  return validWaveBank(bank);
}

bool valid(const SoundBankFile& bank) {
  if (!validName(bank.name) || bank.cues.size() > kMaxEntries) {
    return false;
  }
  return std::all_of(bank.cues.begin(), bank.cues.end(), [](const CueInfo& c) {
    // The volume test is phrased as what must hold, so a NaN fails it too. Wave bank and wave need
    // a name here but need not exist; they live in another file and are looked up when the cue is
    // played.
    return validName(c.name) && validName(c.waveBank) && validName(c.wave) &&
           validOptionalName(c.category) && c.volume >= 0 && c.volume <= kMaxCueVolume;
  });
}

// The record when it was read to the exact end and is valid.
template <typename Record>
std::optional<Record> finish(const ByteReader& reader, Record record) {
  // Bytes left over after the last field count as damage, just like a file that ends early.
  if (!reader.atEnd() || !valid(record)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::optional<GlobalSettings> readGlobalSettings(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  if (!reader.header(kSettingsMagic)) {
    return std::nullopt;
  }
  GlobalSettings settings;
  // The count comes from the file and is not trusted to size anything up front. If the file claims
  // 1000 variables but ends within the third, the loop stops after that one and finish() discards
  // the record. A failed count reads as 0.
  for (std::size_t n = reader.u16(); n > 0 && reader.ok(); --n) {
    VariableInfo& v = settings.variables.emplace_back();
    v.name = reader.text();
    v.initial = reader.f32();
    v.minimum = reader.f32();
    v.maximum = reader.f32();
  }
  for (std::size_t n = reader.u16(); n > 0 && reader.ok(); --n) {
    CategoryInfo& c = settings.categories.emplace_back();
    c.name = reader.text();
    c.volumeVariable = reader.text();
  }
  return finish(reader, std::move(settings));
}

std::optional<WaveBankFile> readWaveBank(std::span<const std::uint8_t> bytes) {
  // Parses through the view so that the format is checked in one place, then copies each wave; the
  // result no longer depends on the input bytes.
  std::optional<WaveBankView> view = readWaveBankView(bytes);
  if (!view) {
    return std::nullopt;
  }
  WaveBankFile bank{std::move(view->name), {}};
  for (WaveEntryView& w : view->waves) {
    bank.waves.push_back({std::move(w.name), {w.wav.begin(), w.wav.end()}});
  }
  return bank;
}

std::optional<WaveBankView> readWaveBankView(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  if (!reader.header(kWaveBankMagic)) {
    return std::nullopt;
  }
  WaveBankView bank;
  bank.name = reader.text();
  for (std::size_t n = reader.u16(); n > 0 && reader.ok(); --n) {
    WaveEntryView& w = bank.waves.emplace_back();
    w.name = reader.text();
    // The length is read first and block() then starts right behind it. The span points into the
    // caller's bytes, which must outlive the view.
    w.wav = reader.block(reader.u32());
  }
  return finish(reader, std::move(bank));
}

std::optional<SoundBankFile> readSoundBank(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  if (!reader.header(kSoundBankMagic)) {
    return std::nullopt;
  }
  SoundBankFile bank;
  bank.name = reader.text();
  for (std::size_t n = reader.u16(); n > 0 && reader.ok(); --n) {
    CueInfo& c = bank.cues.emplace_back();
    c.name = reader.text();
    c.waveBank = reader.text();
    c.wave = reader.text();
    c.category = reader.text();
    c.loopCount = reader.u8();
    c.volume = reader.f32();
    c.releaseMs = reader.u32();
  }
  return finish(reader, std::move(bank));
}

std::optional<std::vector<std::uint8_t>> writeGlobalSettings(const GlobalSettings& settings) {
  // Checked before anything is written; the narrowing of counts, name lengths and wave sizes in
  // the writers loses nothing because of it.
  if (!valid(settings)) {
    return std::nullopt;
  }
  ByteWriter writer;
  writer.header(kSettingsMagic);
  writer.u16(settings.variables.size());
  for (const VariableInfo& v : settings.variables) {
    writer.text(v.name);
    writer.f32(v.initial);
    writer.f32(v.minimum);
    writer.f32(v.maximum);
  }
  writer.u16(settings.categories.size());
  for (const CategoryInfo& c : settings.categories) {
    writer.text(c.name);
    writer.text(c.volumeVariable);
  }
  return writer.take();
}

std::optional<std::vector<std::uint8_t>> writeWaveBank(const WaveBankFile& bank) {
  if (!valid(bank)) {
    return std::nullopt;
  }
  ByteWriter writer;
  writer.header(kWaveBankMagic);
  writer.text(bank.name);
  writer.u16(bank.waves.size());
  for (const WaveEntry& w : bank.waves) {
    writer.text(w.name);
    writer.u32(static_cast<std::uint32_t>(w.wav.size()));
    writer.block(w.wav.data(), w.wav.size());
  }
  return writer.take();
}

std::optional<std::vector<std::uint8_t>> writeSoundBank(const SoundBankFile& bank) {
  if (!valid(bank)) {
    return std::nullopt;
  }
  ByteWriter writer;
  writer.header(kSoundBankMagic);
  writer.text(bank.name);
  writer.u16(bank.cues.size());
  for (const CueInfo& c : bank.cues) {
    writer.text(c.name);
    writer.text(c.waveBank);
    writer.text(c.wave);
    writer.text(c.category);
    writer.u8(c.loopCount);
    writer.f32(c.volume);
    writer.u32(c.releaseMs);
  }
  return writer.take();
}

}  // namespace platform::xact3
