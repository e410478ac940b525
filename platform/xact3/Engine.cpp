/*
 * Runs the sound engine: it owns banks, cues, global variables and notification registrations, and
 * feeds one Mixer. Initialize loads the settings and opens the audio output, whose callback
 * renders from the mixer; without an output, DoWork renders into a scratch buffer by the clock, so
 * that cues still progress and end. The caller has to call DoWork regularly, because ended voices
 * are collected there, notifications go out from it and cues marked for it are destroyed. Cues
 * come back to the engine for waves and categories by name.
 */
#include "platform/xact3/Engine.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <platform/backend/PlatformLog.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Com.h>
#include <platform/xact3/Cue.h>
#include <platform/xact3/SoundBank.h>
#include <platform/xact3/WaveBank.h>
#include <platform/xact3/XACT3.h>

namespace platform::xact3 {

namespace {

// A silent engine catches up at most this much time per DoWork, so a long
// stall does not turn into a long loop.
constexpr std::int64_t kMaxSilentCatchUpFrames = 5 * kMixRate;
// Upper bound of one render call in the silent path, which sets the size of its scratch buffer.
constexpr int kSilentChunkFrames = 1024;

std::span<const std::uint8_t> bytesOf(const void* buffer, DWORD size) {
  return {static_cast<const std::uint8_t*>(buffer), size};
}

// Context and flags are left out on purpose of matching: a registration can be removed with a
// description that differs in those two.
bool sameRegistration(const XACT_NOTIFICATION_DESCRIPTION& a,
                      const XACT_NOTIFICATION_DESCRIPTION& b) {
  return a.type == b.type && a.pSoundBank == b.pSoundBank && a.pCue == b.pCue &&
         a.cueIndex == b.cueIndex;
}

}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
  // Stops the audio callback's use of mixer_ before the members go away; harmless when the caller
  // has shut down already.
  ShutDown();
}

HRESULT Engine::GetFinalMixFormat(WAVEFORMATEXTENSIBLE* pFinalMixFormat) {
  if (!pFinalMixFormat) {
    return E_INVALIDARG;
  }
  WAVEFORMATEXTENSIBLE& f = *pFinalMixFormat;
  f = {};
  f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  f.Format.nChannels = kMixChannels;
  f.Format.nSamplesPerSec = kMixRate;
  f.Format.wBitsPerSample = 32;
  // Four bytes per 32-bit float sample, for each channel.
  f.Format.nBlockAlign = kMixChannels * 4;
  f.Format.nAvgBytesPerSec = kMixRate * f.Format.nBlockAlign;
  // The bytes that WAVEFORMATEXTENSIBLE adds behind the plain WAVEFORMATEX: 2 for the samples
  // field, 4 for the channel mask and 16 for the GUID.
  f.Format.cbSize = 22;
  f.Samples.wValidBitsPerSample = 32;
  f.dwChannelMask = SPEAKER_STEREO;
  f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  return S_OK;
}

HRESULT Engine::Initialize(const XACT_RUNTIME_PARAMETERS* pParams) {
  if (!pParams) {
    return E_INVALIDARG;
  }
  // The settings buffer handed over is ours to free whatever the answer.
  const bool ownsBuffer =
      (pParams->globalSettingsFlags & XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA) != 0;
  if (initialized_) {
    if (ownsBuffer) {
      CoTaskMemFree(pParams->pGlobalSettingsBuffer);
    }
    return XACTENGINE_E_ALREADYINITIALIZED;
  }
  // Unreadable settings or a missing audio device are reported but do not stop the start: the
  // engine counts as initialized either way, and a second Initialize answers ALREADYINITIALIZED.
  HRESULT result = S_OK;
  if (pParams->pGlobalSettingsBuffer && pParams->globalSettingsBufferSize > 0) {
    const auto settings = readGlobalSettings(
        bytesOf(pParams->pGlobalSettingsBuffer, pParams->globalSettingsBufferSize));
    if (settings) {
      takeSettings(*settings);
    } else {
      backend::logLine("xact3: the global settings cannot be read; the engine has no variables");
      result = XACTENGINE_E_INVALIDDATA;
    }
  }
  // Freed only now, after the settings have been parsed into records of their own.
  if (ownsBuffer) {
    CoTaskMemFree(pParams->pGlobalSettingsBuffer);
  }
  callback_ = pParams->fnNotificationCallback;
  initialized_ = true;
  // Zero point for advanceSilently(), which counts its frames from here.
  silentStart_ = platform::win32::clock().now();
  // openAudio() stands first so that it runs even after a settings error; that earlier error is
  // the one returned.
  if (!openAudio() && result == S_OK) {
    result = XACTENGINE_E_NOAUDIODEVICE;
  }
  return result;
}

void Engine::takeSettings(const GlobalSettings& settings) {
  // Variables go in before the categories, because the loop below finds each volume variable
  // through GetGlobalVariableIndex. Their order gives the indices callers use.
  for (const VariableInfo& v : settings.variables) {
    variables_.push_back({v.name, v.initial, v.minimum, v.maximum});
  }
  for (const CategoryInfo& c : settings.categories) {
    XACTVARIABLEINDEX volume = XACTVARIABLEINDEX_INVALID;
    if (!c.volumeVariable.empty()) {
      volume = GetGlobalVariableIndex(c.volumeVariable.c_str());
    }
    categories_.push_back({c.name, volume});
  }
  updateCategoryGains();
}

// A category's volume variable is in percent; beyond 0 ... 100 the gain
// stays at silence or full volume.
void Engine::updateCategoryGains() {
  // Rebuilt as a whole in the order of categories_, so that categoryIndex() also indexes the
  // gains. A variable at 150 gives 1.0, one at 25 gives 0.25.
  std::vector<float> gains;
  for (const Category& c : categories_) {
    const float percent =
        c.volumeVariable == XACTVARIABLEINDEX_INVALID ? 100.0f : variables_[c.volumeVariable].value;
    gains.push_back(std::clamp(percent / 100.0f, 0.0f, 1.0f));
  }
  mixer_.setCategoryGains(std::move(gains));
}

bool Engine::openAudio() {
  backend::Backend& output = backend::current();
  const backend::AudioSpec spec{kMixRate, kMixChannels, backend::AudioFormat::Float32};
  // The callback captures the mixer alone, so it touches no other engine state from the audio
  // thread.
  Mixer* mixer = &mixer_;
  if (!output.openAudio(spec, [mixer](void* buffer, int frames) {
        mixer->render(static_cast<float*>(buffer), frames);
      })) {
    backend::logLine("xact3: no audio output; the sound engine stays silent");
    return false;
  }
  // Remembered on success only; null is what makes DoWork advance the voices itself.
  audioBackend_ = &output;
  output.pauseAudio(false);
  return true;
}

void Engine::closeAudio() {
  // A backend replaced since (tests install fresh ones) took its stream along.
  if (audioBackend_ && audioBackend_ == &backend::current()) {
    audioBackend_->closeAudio();
  }
  audioBackend_ = nullptr;
}

HRESULT Engine::ShutDown() {
  // Before Initialize this leaves shutDown_ false, so the engine can still be started; after a
  // shutdown it stays true. Calling it repeatedly is therefore fine.
  if (!running()) {
    shutDown_ = initialized_;
    return S_OK;
  }
  closeAudio();
  mixer_.stopAll();
  registrations_.clear();
  shutDown_ = true;
  return S_OK;
}

HRESULT Engine::DoWork() {
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (!audioBackend_) {
    advanceSilently();
  }
  // Callbacks run inside this call, on the caller's thread and not on the audio thread.
  notifyEnded(mixer_.reap());
  return S_OK;
}

void Engine::advanceSilently() {
  const double seconds =
      std::chrono::duration<double>(platform::win32::clock().now() - silentStart_).count();
  // Computed from the total time since the start, not added up per call, so rounding does not
  // build up.
  const auto due = static_cast<std::int64_t>(seconds * kMixRate);
  // After a stall of 60 seconds the counter jumps to 5 seconds before the present and just those
  // are rendered; the skipped frames never reach the voices.
  silentFramesDone_ = std::max(silentFramesDone_, due - kMaxSilentCatchUpFrames);
  std::vector<float> scratch(static_cast<std::size_t>(kSilentChunkFrames) * kMixChannels);
  while (silentFramesDone_ < due) {
    // The last piece is shorter: 2500 frames due are rendered as 1024, 1024 and 452.
    const auto frames =
        static_cast<int>(std::min<std::int64_t>(kSilentChunkFrames, due - silentFramesDone_));
    mixer_.render(scratch.data(), frames);
    silentFramesDone_ += frames;
  }
}

const XACT_NOTIFICATION_DESCRIPTION* Engine::registrationFor(const EndedVoice& voice) const {
  // A null cue or bank and XACTINDEX_INVALID each match anything. The first match in order of
  // registration wins, so one ended voice gives at most one notification. The pointer returned is
  // good until registrations_ changes.
  for (const XACT_NOTIFICATION_DESCRIPTION& r : registrations_) {
    if ((!r.pCue || r.pCue == voice.handle) && (!r.pSoundBank || r.pSoundBank == voice.bank) &&
        (r.cueIndex == XACTINDEX_INVALID || r.cueIndex == voice.cueIndex)) {
      return &r;
    }
  }
  return nullptr;
}

// The callback may destroy cues or register anew, so each handle is looked
// up again before it is reported.
void Engine::notifyEnded(const std::vector<EndedVoice>& ended) {
  for (const EndedVoice& voice : ended) {
    auto cue = cues_.find(voice.handle);
    if (!voice.handle || cue == cues_.end()) {
      continue;
    }
    if (const XACT_NOTIFICATION_DESCRIPTION* registration = registrationFor(voice);
        registration && callback_) {
      // Filled in completely before the erase below, which makes the registration pointer invalid.
      XACT_NOTIFICATION notification{};
      notification.type = XACTNOTIFICATIONTYPE_CUESTOP;
      notification.timeStamp = static_cast<LONG>(GetTickCount());
      notification.pvContext = registration->pvContext;
      notification.cue = {voice.cueIndex, voice.bank, voice.handle};
      // A registration without the persist flag serves once. It is removed before the callback
      // runs, so one that the callback adds is not lost or confused with it.
      if (!(registration->flags & XACT_FLAG_NOTIFICATION_PERSIST)) {
        registrations_.erase(registrations_.begin() + (registration - registrations_.data()));
      }
      callback_(&notification);
      // The callback may have destroyed this cue, which would leave the old iterator dangling.
      cue = cues_.find(voice.handle);
    }
    // Reached without a matching registration as well, so cues that a bank played on its own are
    // cleaned up even when nobody listens.
    if (cue != cues_.end() && cue->second->destroysWhenEnded()) {
      destroyCue(cue->second.get());
    }
  }
}

HRESULT Engine::CreateSoundBank(const void* pvBuffer, DWORD dwSize, DWORD /*dwFlags*/,
                                DWORD /*dwAllocAttributes*/, IXACT3SoundBank** ppSoundBank) {
  if (!ppSoundBank) {
    return E_INVALIDARG;
  }
  *ppSoundBank = nullptr;
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (!pvBuffer) {
    return E_INVALIDARG;
  }
  auto file = readSoundBank(bytesOf(pvBuffer, dwSize));
  if (!file) {
    backend::logLine("xact3: a sound bank cannot be read");
    return XACTENGINE_E_INVALIDDATA;
  }
  soundBanks_.push_back(std::make_unique<SoundBank>(*this, std::move(*file)));
  *ppSoundBank = soundBanks_.back().get();
  return S_OK;
}

HRESULT Engine::CreateInMemoryWaveBank(const void* pvBuffer, DWORD dwSize, DWORD /*dwFlags*/,
                                       DWORD /*dwAllocAttributes*/, IXACT3WaveBank** ppWaveBank) {
  if (!ppWaveBank) {
    return E_INVALIDARG;
  }
  *ppWaveBank = nullptr;
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (!pvBuffer) {
    return E_INVALIDARG;
  }
  // Read in place: the waves stay in the caller's buffer.
  const std::span<const std::uint8_t> bytes = bytesOf(pvBuffer, dwSize);
  const auto file = readWaveBankView(bytes);
  if (!file) {
    backend::logLine("xact3: a wave bank cannot be read");
    return XACTENGINE_E_INVALIDDATA;
  }
  auto contents = std::make_shared<WaveBankContents>();
  // All or nothing: the bank is added after every wave has decoded, so one bad wave leaves the
  // engine unchanged.
  for (const WaveEntryView& entry : file->waves) {
    const auto wave = decodeWav(entry.wav);
    if (!wave) {
      backend::logLine("xact3: wave " + entry.name + " of wave bank " + file->name +
                       " cannot be read");
      return XACTENGINE_E_INVALIDDATA;
    }
    contents->waves.emplace_back(entry.name, *wave);
  }
  // The bank remembers the buffer because its waves lie there; the caller must keep it until the
  // bank is destroyed.
  waveBanks_.push_back(std::make_unique<WaveBank>(*this, file->name, bytes, std::move(contents)));
  *ppWaveBank = waveBanks_.back().get();
  return S_OK;
}

HRESULT Engine::RegisterNotification(const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) {
  if (!pNotificationDesc) {
    return E_INVALIDARG;
  }
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (pNotificationDesc->type != XACTNOTIFICATIONTYPE_CUESTOP) {
    return XACTENGINE_E_NOTIMPL;
  }
  if (!callback_) {
    return XACTENGINE_E_NONOTIFICATIONCALLBACK;
  }
  // Stored as a copy, without a check for duplicates; UnRegisterNotification removes every equal
  // entry and succeeds even if there was none.
  registrations_.push_back(*pNotificationDesc);
  return S_OK;
}

HRESULT Engine::UnRegisterNotification(const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) {
  if (!pNotificationDesc) {
    return E_INVALIDARG;
  }
  std::erase_if(registrations_, [&](const XACT_NOTIFICATION_DESCRIPTION& r) {
    return sameRegistration(r, *pNotificationDesc);
  });
  return S_OK;
}

// Does not ask for a running engine, since takeSettings() uses it before initialized_ is set. The
// comparison is case-sensitive.
XACTVARIABLEINDEX Engine::GetGlobalVariableIndex(PCSTR szFriendlyName) {
  if (!szFriendlyName) {
    return XACTVARIABLEINDEX_INVALID;
  }
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    if (variables_[i].name == szFriendlyName) {
      return static_cast<XACTVARIABLEINDEX>(i);
    }
  }
  return XACTVARIABLEINDEX_INVALID;
}

HRESULT Engine::SetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) {
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (nIndex >= variables_.size()) {
    return XACTENGINE_E_INVALIDVARIABLEINDEX;
  }
  // A NaN would pass through std::clamp and end up in the category gains.
  if (std::isnan(nValue)) {
    return E_INVALIDARG;
  }
  Variable& v = variables_[nIndex];
  v.value = std::clamp(nValue, v.minimum, v.maximum);
  // Any variable may drive a category, so the gains are recomputed on each change and sounds
  // already playing follow.
  updateCategoryGains();
  return S_OK;
}

HRESULT Engine::GetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) {
  if (!nValue) {
    return E_INVALIDARG;
  }
  if (!running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (nIndex >= variables_.size()) {
    return XACTENGINE_E_INVALIDVARIABLEINDEX;
  }
  *nValue = variables_[nIndex].value;
  return S_OK;
}

std::shared_ptr<const Wave> Engine::findWave(const std::string& bank,
                                             const std::string& wave) const {
  for (const auto& b : waveBanks_) {
    if (b->name() == bank) {
      // The search ends at the first bank of that name, even when the wave is not in it.
      return b->find(wave);
    }
  }
  return nullptr;
}

int Engine::categoryIndex(const std::string& name) const {
  for (std::size_t i = 0; i < categories_.size(); ++i) {
    if (categories_[i].name == name) {
      return static_cast<int>(i);
    }
  }
  // Also the answer for a cue without a category, since category names are never empty.
  return -1;
}

Cue* Engine::makeCue(IXACT3SoundBank* bank, XACTINDEX index, const CueInfo& info) {
  auto cue = std::make_unique<Cue>(*this, bank, index, info);
  Cue* handle = cue.get();
  // The raw pointer is the key and the map owns the cue, so a handle can be checked for being
  // alive without dereferencing it.
  cues_.emplace(handle, std::move(cue));
  return handle;
}

std::vector<Cue*> Engine::cuesOf(const IXACT3SoundBank* bank) const {
  // A separate list, so the caller may destroy cues while walking it.
  std::vector<Cue*> found;
  for (const auto& entry : cues_) {
    if (entry.second->bank() == bank) {
      found.push_back(entry.second.get());
    }
  }
  return found;
}

void Engine::destroyCue(Cue* cue) {
  // The mixer may keep the voice beyond the cue; its back pointer has to be cleared before the cue
  // is freed.
  cue->forget();
  cues_.erase(cue);
}

void Engine::destroyWaveBank(WaveBank* bank) {
  // The caller may free its buffer from now on.
  bank->releaseBuffer(mixer_);
  // Deletes the bank, so the pointer passed in is dead afterwards.
  std::erase_if(waveBanks_, [&](const std::unique_ptr<WaveBank>& b) { return b.get() == bank; });
}

void Engine::destroySoundBank(SoundBank* bank) {
  // The bank's cues are silenced at once but not destroyed; their handles remain in cues_.
  for (Cue* cue : cuesOf(bank)) {
    cue->Stop(XACT_FLAG_STOP_IMMEDIATE);
  }
  std::erase_if(soundBanks_, [&](const std::unique_ptr<SoundBank>& b) { return b.get() == bank; });
}

}  // namespace platform::xact3

// The engine returned is not started yet; Initialize has to come before banks can be created.
HRESULT XACT3CreateEngine(DWORD /*dwCreationFlags*/, IXACT3Engine** ppEngine) {
  if (!ppEngine) {
    return E_POINTER;
  }
  *ppEngine = new platform::xact3::Engine();
  return S_OK;
}
