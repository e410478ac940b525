#pragma once
// Our three sound files as records, and their reading and writing (the
// layout is in FORMATS.md): the global settings (variables and categories),
// wave banks (named waves, each a whole WAV file) and sound banks (cues).
//
// Readers take bytes from anywhere: every count and length is checked
// against what is left, so a cut or damaged file answers nothing instead of
// reading past its end. Writers are for the packing tool.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::xact3 {

struct VariableInfo {
  std::string name;
  float initial = 0;
  float minimum = 0;
  float maximum = 0;
};

// A category's gain follows a global variable in percent (100: full
// volume); without a variable it stays at full volume.
struct CategoryInfo {
  std::string name;
  std::string volumeVariable;  // empty: none
};

struct GlobalSettings {
  std::vector<VariableInfo> variables;
  std::vector<CategoryInfo> categories;
};

struct WaveEntry {
  std::string name;
  std::vector<std::uint8_t> wav;  // a RIFF WAVE file with PCM data
};

struct WaveBankFile {
  std::string name;
  std::vector<WaveEntry> waves;
};

// A wave bank read in place: each wave's bytes are a part of the bytes read.
struct WaveEntryView {
  std::string name;
  std::span<const std::uint8_t> wav;
};

struct WaveBankView {
  std::string name;
  std::vector<WaveEntryView> waves;
};

constexpr std::uint8_t kLoopForever = 255;

struct CueInfo {
  std::string name;
  std::string waveBank;  // wave bank and wave, found by name when played
  std::string wave;
  std::string category;         // empty: none
  std::uint8_t loopCount = 0;   // plays 1 + loopCount times; kLoopForever: until stopped
  float volume = 1;             // gain, 0 ... kMaxCueVolume
  std::uint32_t releaseMs = 0;  // fade-out of a Stop; 0: stops at once
};

struct SoundBankFile {
  std::string name;
  std::vector<CueInfo> cues;
};

constexpr float kMaxCueVolume = 4;
constexpr std::size_t kMaxEntries = 0xFFFE;  // 0xFFFF is the invalid index
constexpr std::size_t kMaxNameBytes = 255;

std::optional<GlobalSettings> readGlobalSettings(std::span<const std::uint8_t> bytes);
std::optional<WaveBankFile> readWaveBank(std::span<const std::uint8_t> bytes);
// The same without copying the waves: the view refers to `bytes`.
std::optional<WaveBankView> readWaveBankView(std::span<const std::uint8_t> bytes);
std::optional<SoundBankFile> readSoundBank(std::span<const std::uint8_t> bytes);

// Nothing when a record cannot be stored (a name too long, too many
// entries, a value out of range, a category naming no variable).
std::optional<std::vector<std::uint8_t>> writeGlobalSettings(const GlobalSettings& settings);
std::optional<std::vector<std::uint8_t>> writeWaveBank(const WaveBankFile& bank);
std::optional<std::vector<std::uint8_t>> writeSoundBank(const SoundBankFile& bank);

}  // namespace platform::xact3
