#pragma once
// The sound engine object: global settings (variables and the categories
// that follow them), the banks and cues it made, the mixer and its audio
// stream, and the notifications handed out in DoWork.
//
// Banks and cues belong to the engine: each lives until its Destroy or the
// engine's last Release. Without an audio stream (no device) DoWork moves
// the voices on by the clock, so cues still end and fade while silent.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <platform/backend/Backend.h>
#include <platform/win32/ComObject.h>
#include <platform/xact3/BankFormat.h>
#include <platform/xact3/Mixer.h>
#include <platform/xact3/XACT3Interfaces.h>

namespace platform::xact3 {

class Cue;
class SoundBank;
class WaveBank;

class Engine final : public win32::ComObject<IXACT3Engine> {
 public:
  Engine();
  ~Engine() override;

  HRESULT GetFinalMixFormat(WAVEFORMATEXTENSIBLE* pFinalMixFormat) override;
  HRESULT Initialize(const XACT_RUNTIME_PARAMETERS* pParams) override;
  HRESULT ShutDown() override;
  HRESULT DoWork() override;
  HRESULT CreateSoundBank(const void* pvBuffer, DWORD dwSize, DWORD dwFlags,
                          DWORD dwAllocAttributes, IXACT3SoundBank** ppSoundBank) override;
  HRESULT CreateInMemoryWaveBank(const void* pvBuffer, DWORD dwSize, DWORD dwFlags,
                                 DWORD dwAllocAttributes, IXACT3WaveBank** ppWaveBank) override;
  HRESULT RegisterNotification(const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) override;
  HRESULT UnRegisterNotification(const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) override;
  XACTVARIABLEINDEX GetGlobalVariableIndex(PCSTR szFriendlyName) override;
  HRESULT SetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) override;
  HRESULT GetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) override;

  // For the banks and cues.
  bool running() const { return initialized_ && !shutDown_; }
  Mixer& mixer() { return mixer_; }
  std::shared_ptr<const Wave> findWave(const std::string& bank, const std::string& wave) const;
  int categoryIndex(const std::string& name) const;  // -1: none
  Cue* makeCue(IXACT3SoundBank* bank, XACTINDEX index, const CueInfo& info);
  std::vector<Cue*> cuesOf(const IXACT3SoundBank* bank) const;
  void destroyCue(Cue* cue);
  void destroyWaveBank(WaveBank* bank);
  void destroySoundBank(SoundBank* bank);

 private:
  struct Variable {
    std::string name;
    float value;
    float minimum;
    float maximum;
  };
  struct Category {
    std::string name;
    XACTVARIABLEINDEX volumeVariable;  // XACTVARIABLEINDEX_INVALID: full volume
  };

  void takeSettings(const GlobalSettings& settings);
  void updateCategoryGains();
  bool openAudio();
  void closeAudio();
  void advanceSilently();
  void notifyEnded(const std::vector<EndedVoice>& ended);
  const XACT_NOTIFICATION_DESCRIPTION* registrationFor(const EndedVoice& voice) const;

  bool initialized_ = false;
  bool shutDown_ = false;
  Mixer mixer_;
  backend::Backend* audioBackend_ = nullptr;  // the backend whose stream is open, else null
  std::chrono::nanoseconds silentStart_{};
  std::int64_t silentFramesDone_ = 0;
  XACT_NOTIFICATION_CALLBACK callback_ = nullptr;
  std::vector<XACT_NOTIFICATION_DESCRIPTION> registrations_;
  std::vector<Variable> variables_;
  std::vector<Category> categories_;
  std::vector<std::unique_ptr<WaveBank>> waveBanks_;  // oldest first
  std::vector<std::unique_ptr<SoundBank>> soundBanks_;
  // Keyed by the handle the game holds, which may be stale when a voice
  // ends: it is only compared, never followed, until found here.
  std::unordered_map<const IXACT3Cue*, std::unique_ptr<Cue>> cues_;
};

}  // namespace platform::xact3
