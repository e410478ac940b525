/*
 * Looks waves up by name and hands them out as shared pointers that own the bank's whole contents,
 * so the owner count tells releaseBuffer whether the bytes must be copied.
 */
#include "platform/xact3/WaveBank.h"

#include <platform/xact3/Engine.h>
#include <platform/xact3/Mixer.h>

namespace platform::xact3 {

void WaveBankContents::copyBytes(std::span<const std::uint8_t> buffer) {
  ownBytes.assign(buffer.begin(), buffer.end());
  for (auto& [name, wave] : waves) {
    // Each wave keeps its distance from the buffer's start: one at byte 44 of `buffer` moves to
    // byte 44 of ownBytes.
    const auto offset = static_cast<std::size_t>(wave.data.data() - buffer.data());
    wave.data = std::span<const std::uint8_t>(ownBytes).subspan(offset, wave.data.size());
  }
}

HRESULT WaveBank::Destroy() {
  engine_.destroyWaveBank(this);  // deletes this
  return S_OK;
}

std::shared_ptr<const Wave> WaveBank::find(const std::string& wave) const {
  for (const auto& [name, found] : contents_->waves) {
    if (name == wave) {
      return std::shared_ptr<const Wave>(contents_, &found);
    }
  }
  return nullptr;
}

// Only the main thread hands out waves, so a count of one stays one.
void WaveBank::releaseBuffer(Mixer& mixer) {
  if (contents_.use_count() > 1) {
    mixer.whileNotMixing([this] { contents_->copyBytes(buffer_); });
  }
}

}  // namespace platform::xact3
