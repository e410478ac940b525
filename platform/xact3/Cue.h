#pragma once
// A cue instance: the handle the caller plays, stops and places. Its sound
// is a voice that the mixer holds too, so it plays on after Destroy.

#include <memory>

#include <platform/xact3/BankFormat.h>
#include <platform/xact3/Mixer.h>
#include <platform/xact3/XACT3Interfaces.h>

namespace platform::xact3 {

class Engine;

class Cue final : public IXACT3Cue {
 public:
  Cue(Engine& engine, IXACT3SoundBank* bank, XACTINDEX index, const CueInfo& info);

  HRESULT Play() override;
  HRESULT Stop(DWORD dwFlags) override;
  HRESULT GetState(DWORD* pdwState) override;
  HRESULT Destroy() override;
  HRESULT SetMatrixCoefficients(UINT32 uSrcChannelCount, UINT32 uDstChannelCount,
                                float* pMatrixCoefficients) override;
  XACTVARIABLEINDEX GetVariableIndex(PCSTR szFriendlyName) override;
  HRESULT SetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) override;
  HRESULT GetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) override;

  IXACT3SoundBank* bank() const { return voice_->bank; }
  XACTINDEX index() const { return voice_->cueIndex; }
  // A cue played by its bank without a handle for the caller goes away by
  // itself once it ended.
  void destroyWhenEnded() { destroyWhenEnded_ = true; }
  bool destroysWhenEnded() const { return destroyWhenEnded_; }
  // The voice no longer reports to this handle (it goes away).
  void forget();

 private:
  Engine& engine_;
  CueInfo info_;
  std::shared_ptr<Voice> voice_;
  float volume_ = 100;  // the "Volume" variable, percent
  bool destroyWhenEnded_ = false;
};

}  // namespace platform::xact3
