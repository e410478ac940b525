#pragma once
// What the sound files' fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as each of the sound engine's three files, and every
// wave of a wave bank that reads is decoded. Reading either fails or gives
// records within the documented limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include <platform/xact3/BankFormat.h>
#include <platform/xact3/WaveFile.h>

namespace fuzz {

inline void soundFiles(const std::uint8_t* data, std::size_t size) {
  namespace xact3 = platform::xact3;
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto settings = xact3::readGlobalSettings(bytes);
      settings && (settings->variables.size() > xact3::kMaxEntries ||
                   settings->categories.size() > xact3::kMaxEntries)) {
    std::abort();
  }
  if (const auto bank = xact3::readWaveBank(bytes)) {
    for (const xact3::WaveEntry& wave : bank->waves) {
      const auto decoded = xact3::decodeWav(wave.wav);
      if (decoded && (decoded->channels < 1 || decoded->channels > 2)) {
        std::abort();
      }
    }
  }
  if (const auto bank = xact3::readSoundBank(bytes)) {
    for (const xact3::CueInfo& cue : bank->cues) {
      if (!(cue.volume >= 0 && cue.volume <= xact3::kMaxCueVolume)) {
        std::abort();
      }
    }
  }
  xact3::decodeWav(bytes);
}

}  // namespace fuzz
