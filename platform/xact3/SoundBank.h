#pragma once
// A sound bank: the cues of one sound-bank file. Its cues name their wave
// bank and wave, which are looked up only when a cue starts, so a sound bank
// loads whether or not its wave banks are there.

#include <platform/xact3/BankFormat.h>
#include <platform/xact3/XACT3Interfaces.h>

namespace platform::xact3 {

class Engine;

class SoundBank final : public IXACT3SoundBank {
 public:
  SoundBank(Engine& engine, SoundBankFile file) : engine_(engine), file_(std::move(file)) {}

  XACTINDEX GetCueIndex(PCSTR szFriendlyName) override;
  HRESULT Prepare(XACTINDEX nCueIndex, DWORD dwFlags, XACTTIME timeOffset,
                  IXACT3Cue** ppCue) override;
  HRESULT Play(XACTINDEX nCueIndex, DWORD dwFlags, XACTTIME timeOffset, IXACT3Cue** ppCue) override;
  HRESULT Stop(XACTINDEX nCueIndex, DWORD dwFlags) override;
  HRESULT Destroy() override;

 private:
  Engine& engine_;
  SoundBankFile file_;
};

}  // namespace platform::xact3
