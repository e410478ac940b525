#pragma once
// An in-memory wave bank: its waves, found by bank and wave name when a cue
// starts, played from the caller's buffer, which the caller keeps until it
// destroys the bank. Voices share the contents, so they play on after the
// bank is destroyed: the bytes they need are copied then.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <platform/xact3/WaveFile.h>
#include <platform/xact3/XACT3Interfaces.h>

namespace platform::xact3 {

class Engine;
class Mixer;

struct WaveBankContents {
  std::vector<std::pair<std::string, Wave>> waves;  // in the caller's buffer or in ownBytes
  std::vector<std::uint8_t> ownBytes;               // empty while the caller's buffer serves

  // Moves the waves from `buffer` into a copy of it.
  void copyBytes(std::span<const std::uint8_t> buffer);
};

class WaveBank final : public IXACT3WaveBank {
 public:
  WaveBank(Engine& engine, std::string name, std::span<const std::uint8_t> buffer,
           std::shared_ptr<WaveBankContents> contents)
      : engine_(engine), name_(std::move(name)), buffer_(buffer), contents_(std::move(contents)) {}

  HRESULT Destroy() override;

  const std::string& name() const { return name_; }
  // The wave, keeping the bank's contents alive; null when there is none.
  std::shared_ptr<const Wave> find(const std::string& wave) const;
  // Before the bank goes: the voices that still hold its waves are given a
  // copy of the bytes, changed while `mixer` mixes nothing.
  void releaseBuffer(Mixer& mixer);

 private:
  Engine& engine_;
  std::string name_;
  std::span<const std::uint8_t> buffer_;  // the caller's
  std::shared_ptr<WaveBankContents> contents_;
};

}  // namespace platform::xact3
