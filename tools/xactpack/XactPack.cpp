/*
 * Turns the text description into the bytes of the sound files, without writing anything to disk.
 * pack() splits the text into lines and words and hands each line to one Packer, which either
 * opens a new record or adds to the latest record of the fitting kind. Records stay in memory
 * until every line has been accepted; only then does finish() turn them into bytes, in the order
 * they were opened. Errors travel back as strings, where an empty one means success, and the first
 * error ends the work.
 */
#include "tools/xactpack/XactPack.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <variant>

#include <platform/xact3/BankFormat.h>
#include <platform/xact3/WaveFile.h>

namespace xactpack {

namespace {

using namespace platform::xact3;

constexpr std::uint32_t kDefaultReleaseMs = 20;

// A file being described, with where it goes.
struct Pending {
  std::string path;
  // One list holds all three kinds, which keeps the files in the order the description names them.
  std::variant<GlobalSettings, WaveBankFile, SoundBankFile> record;
};

// Extraction skips runs of whitespace, including the '\r' of a CRLF line, so no word is empty and
// a blank line gives an empty list. There is no quoting: a name or path cannot contain a blank.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) {
    out.push_back(word);
  }
  return out;
}

// The whole text must be a number: "20ms" stops at the 'm', so ptr is not end and the answer is
// false. from_chars accepts "inf" and "nan" for floating types, hence the separate finite test.
template <typename Number>
bool parse(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) {
      return false;
    }
  }
  return ec == std::errc() && ptr == end;
}

// One "key=value" option of a cue line; false when it is wrong.
bool cueOption(CueInfo& c, const std::string& key, const std::string& value) {
  if (key == "category") {
    c.category = value;
    return !value.empty();
  }
  if (key == "loop" && value == "forever") {
    c.loopCount = kLoopForever;
    return true;
  }
  if (key == "loop") {
    unsigned loops = 0;
    // kLoopForever itself is refused as a count, since storing it would mean endless looping. A
    // minus sign fails too, because loops is unsigned.
    if (!parse(value, loops) || loops >= kLoopForever) {
      return false;
    }
    c.loopCount = static_cast<std::uint8_t>(loops);
    return true;
  }
  if (key == "volume") {
    float percent = 0;
    // The description gives percent while the cue keeps a factor, so the limit is scaled by 100
    // here and volume=50 is stored as 0.5.
    if (!parse(value, percent) || percent < 0 || percent > kMaxCueVolume * 100) {
      return false;
    }
    c.volume = percent / 100.0f;
    return true;
  }
  // Unknown keys also end up here and give false.
  return key == "release" && parse(value, c.releaseMs);
}

class Packer {
 public:
  explicit Packer(const ReadFile& readFile) : readFile_(readFile) {}

  // An empty answer when the line is fine, else the reason.
  std::string line(const std::vector<std::string>& w) {
    // Needs at least one word; pack() skips blank lines before calling.
    const std::string& what = w[0];
    if (what == "settings" && w.size() == 2) {
      return open(w[1], GlobalSettings{});
    }
    if (what == "wavebank" && w.size() == 3) {
      return open(w[2], WaveBankFile{w[1], {}});
    }
    if (what == "soundbank" && w.size() == 3) {
      return open(w[2], SoundBankFile{w[1], {}});
    }
    if (what == "variable" && w.size() == 5) {
      return variable(w);
    }
    if (what == "category" && (w.size() == 2 || w.size() == 3)) {
      return category(w);
    }
    if (what == "wave" && w.size() == 3) {
      return wave(w);
    }
    if (what == "cue" && w.size() >= 4) {
      return cue(w);
    }
    return "unknown line or wrong number of words: " + what;
  }

  // The finished files, or the reason one cannot be written.
  std::string finish(std::vector<OutputFile>& out) const {
    for (const Pending& p : files_) {
      // The visitor picks the write() overload for the record's kind, so a new kind in the variant
      // needs an overload too.
      std::optional<std::vector<std::uint8_t>> bytes =
          std::visit([](const auto& record) { return write(record); }, p.record);
      if (!bytes) {
        return p.path +
               ": a name is empty or too long, too many entries, or a category names "
               "no variable";
      }
      out.push_back({p.path, std::move(*bytes)});
    }
    return {};
  }

 private:
  static std::optional<std::vector<std::uint8_t>> write(const GlobalSettings& r) {
    return writeGlobalSettings(r);
  }
  static std::optional<std::vector<std::uint8_t>> write(const WaveBankFile& r) {
    return writeWaveBank(r);
  }
  static std::optional<std::vector<std::uint8_t>> write(const SoundBankFile& r) {
    return writeSoundBank(r);
  }

  // Adding a record may move the others in memory, so a pointer from current() must not be kept
  // across this call.
  template <typename Record>
  std::string open(const std::string& path, Record record) {
    files_.push_back({path, std::move(record)});
    return {};
  }

  // Searches from the back and passes over other kinds: after "settings", then "wavebank", a
  // "variable" line still reaches those settings. Null means no such record was opened yet.
  template <typename Record>
  Record* current() {
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
      if (auto* record = std::get_if<Record>(&it->record)) {
        return record;
      }
    }
    return nullptr;
  }

  std::string variable(const std::vector<std::string>& w) {
    auto* settings = current<GlobalSettings>();
    VariableInfo v;
    v.name = w[1];
    if (!settings) {
      return "variable before settings";
    }
    if (!parse(w[2], v.initial) || !parse(w[3], v.minimum) || !parse(w[4], v.maximum) ||
        v.minimum > v.maximum || v.initial < v.minimum || v.initial > v.maximum) {
      return "variable " + w[1] + " needs numbers min <= initial <= max";
    }
    settings->variables.push_back(v);
    return {};
  }

  std::string category(const std::vector<std::string>& w) {
    auto* settings = current<GlobalSettings>();
    if (!settings) {
      return "category before settings";
    }
    // The volume variable is kept by name and not looked up here, so its line may come after this
    // one.
    settings->categories.push_back({w[1], w.size() == 3 ? w[2] : std::string()});
    return {};
  }

  std::string wave(const std::vector<std::string>& w) {
    auto* bank = current<WaveBankFile>();
    if (!bank) {
      return "wave before wavebank";
    }
    std::optional<std::vector<std::uint8_t>> bytes = readFile_(w[2]);
    if (!bytes) {
      return "cannot read " + w[2];
    }
    // Decoding serves only as a check; the bank receives the file's original bytes.
    if (!decodeWav(*bytes)) {
      return w[2] + " is not a WAV file of 8- or 16-bit PCM, mono or stereo";
    }
    bank->waves.push_back({w[1], std::move(*bytes)});
    return {};
  }

  std::string cue(const std::vector<std::string>& w) {
    auto* bank = current<SoundBankFile>();
    if (!bank) {
      return "cue before soundbank";
    }
    CueInfo c;
    c.name = w[1];
    c.waveBank = w[2];
    c.wave = w[3];
    c.releaseMs = kDefaultReleaseMs;
    for (std::size_t i = 4; i < w.size(); ++i) {
      // Splits at the first '=', so a value may itself contain one. When a key is repeated, the
      // later option replaces the earlier.
      const std::size_t equals = w[i].find('=');
      if (equals == std::string::npos ||
          !cueOption(c, w[i].substr(0, equals), w[i].substr(equals + 1))) {
        return "cue " + w[1] + ": bad option " + w[i];
      }
    }
    bank->cues.push_back(c);
    return {};
  }

  // Held by reference, so the caller's function must outlive the Packer.
  const ReadFile& readFile_;
  std::vector<Pending> files_;
};

}  // namespace

std::optional<std::vector<OutputFile>> pack(std::string_view description, const ReadFile& readFile,
                                            std::string& error) {
  Packer packer(readFile);
  std::istringstream in{std::string(description)};
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Skipped lines count too, so the number in an error matches the line in the description.
    ++number;
    const std::vector<std::string> w = words(text);
    if (w.empty() || w[0].starts_with('#')) {
      continue;
    }
    if (std::string reason = packer.line(w); !reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
  }
  std::vector<OutputFile> out;
  // Errors from this stage carry a file path instead of a line number, and files already built are
  // dropped with out.
  if (std::string reason = packer.finish(out); !reason.empty()) {
    error = reason;
    return std::nullopt;
  }
  return out;
}

}  // namespace xactpack
