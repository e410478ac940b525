/*
 * Loads a sound bank into the engine and plays its cues by index or name. Both ways of playing
 * prepare an engine cue, start it and hand the caller a reference. A 3D cue also enters playing_,
 * where update places it again and onNotification removes it once the engine reports its end;
 * lock_ guards that list. Playing gives null when the bank was not created or the cue cannot be
 * found, prepared or started.
 */
#include "sound/Soundbank.h"

#include <utility>

#include <core/XMLNode.h>
#include <platform/win32/Clock.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInterface.h>
#include <sound/SoundLog.h>

namespace Zelvo {

namespace {

constexpr wchar_t kPlay2D[] = L"Zelvo::Soundbank::play2D";
constexpr wchar_t kPlay3D[] = L"Zelvo::Soundbank::play3D";
constexpr wchar_t kPlay3DCalculation[] =
    L"XACT3DCalculate( m_soundinterface.getXACT3DHandle(), &m_soundinterface.getListener(), "
    L"&cue->m_emitter,&cue->m_dsp_settings )";
constexpr wchar_t kUpdateCalculation[] =
    L"XACT3DCalculate( m_soundinterface.getXACT3DHandle(), &m_soundinterface.getListener(), "
    L"&cue->m_emitter,&cue->m_dsp_settings)";

}  // namespace

Soundbank::Soundbank(const XMLNode* node, SoundInterface& sound)
    : NamedObject(node), m_soundinterface(sound) {
  if (const XMLAttribute* ticks = node ? node->getAttribute(L"UPDATE_TICKS") : nullptr) {
    updateInterval_ = static_cast<std::uint32_t>(ticks->getInt());
  }
  // Kept in a member because the engine goes on using this buffer for as long as the sound bank
  // exists.
  m_soundbankfile = readBankFile(node);
  IXACT3Engine* engine = sound.getXACT3Engine();
  if (!engine || m_soundbankfile.empty()) {
    return;
  }
  if (FAILED(engine->CreateSoundBank(m_soundbankfile.data(),
                                     static_cast<DWORD>(m_soundbankfile.size()), 0, 0,
                                     &m_soundbank))) {
    m_soundbank = nullptr;
    logSoundFailure(L"Zelvo::Soundbank::Soundbank",
                    L"SoundInterface::getInstance().getXACT3Engine()->CreateSoundBank("
                    L"m_soundbankfile_data,m_soundbankfile_size,0,0,&m_soundbank)");
  }
}

// Runs after the engine has shut down: no report can come in any more, and
// the cues leave the engine alone.
Soundbank::~Soundbank() {
  releaseAll(playing_);
}

XACTINDEX Soundbank::getCueIndex(const std::wstring& name) const {
  if (!m_soundbank) {
    return XACTINDEX_INVALID;
  }
  return m_soundbank->GetCueIndex(soundEngineName(name).c_str());
}

std::size_t Soundbank::countPlaying3D() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A cue stopped by its caller still counts until the engine reports its end, since only
  // onNotification takes entries out.
  return playing_.size();
}

bool Soundbank::prepare(PlayingSoundCue& cue, XACTINDEX index, const wchar_t* method) {
  if (SUCCEEDED(m_soundbank->Prepare(index, 0, 0, &cue.m_cue)) && cue.m_cue) {
    return true;
  }
  // Null tells the cue's destructor that there is no engine cue to let go of.
  cue.m_cue = nullptr;
  logSoundFailure(method, L"m_soundbank->Prepare(p_index,0,0,&cue->m_cue)");
  return false;
}

// A failing calculation or hand-over leaves the cue as it sounds.
void Soundbank::place(Playing3DSoundCue& cue, const wchar_t* method, const wchar_t* calculation) {
  if (FAILED(XACT3DCalculate(m_soundinterface.getXACT3DHandle(), &m_soundinterface.getListener(),
                             &cue.m_emitter, &cue.m_dsp_settings))) {
    logSoundFailure(method, calculation);
  }
  if (FAILED(XACT3DApply(&cue.m_dsp_settings, cue.m_cue))) {
    logSoundFailure(method, L"XACT3DApply( &cue->m_dsp_settings, cue->m_cue )");
  }
}

PlayingSoundCue* Soundbank::play2D(XACTINDEX p_index, PlayingSoundCue* cue, const bool start) {
  if (!m_soundbank) {
    return nullptr;
  }
  // The given cue's reference or a new one's: the caller's on success.
  auto held = Retained<PlayingSoundCue>::adopt(cue ? cue : new PlayingSoundCue(*this));
  if (!prepare(*held, p_index, kPlay2D)) {
    return nullptr;
  }
  // With start false the cue comes back prepared but silent, and the caller starts it later. If
  // starting fails, held drops the reference, also that of a cue passed in.
  if (!start || held->start()) {
    return held.detach();
  }
  logCueStartFailure(kPlay2D);
  return nullptr;
}

PlayingSoundCue* Soundbank::play2D(const std::wstring& name, const bool start) {
  const XACTINDEX index = getCueIndex(name);
  if (index == XACTINDEX_INVALID) {
    return nullptr;
  }
  return play2D(index, nullptr, start);
}

Playing3DSoundCue* Soundbank::play3D(XACTINDEX index, const X3DAUDIO_VECTOR& position) {
  if (!m_soundbank) {
    return nullptr;
  }
  auto cue = Retained<Playing3DSoundCue>::adopt(new Playing3DSoundCue(*this));
  cue->m_emitter.Position = position;
  if (!m_soundinterface.is3DSetUp()) {
    // play2D takes over this reference and drops it on failure, so handedOn may be returned only
    // when play2D succeeds. Such a cue never enters playing_: it is not placed again and its end
    // is not reported.
    Playing3DSoundCue* handedOn = cue.detach();
    return play2D(index, handedOn, true) ? handedOn : nullptr;
  }
  if (!prepare(*cue, index, kPlay3D)) {
    return nullptr;
  }
  // Placed before the start, so that the first sound already comes from the right position.
  place(*cue, kPlay3D, kPlay3DCalculation);
  if (!cue->start()) {
    logCueStartFailure(kPlay3D);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The list holds a reference of its own, so the cue stays tracked even if the caller releases
  // theirs while it plays.
  playing_.push_back(cue);
  return cue.detach();
}

Playing3DSoundCue* Soundbank::play3D(const std::wstring& name, const X3DAUDIO_VECTOR& position) {
  const XACTINDEX index = getCueIndex(name);
  if (index == XACTINDEX_INVALID) {
    return nullptr;
  }
  return play3D(index, position);
}

void Soundbank::update() {
  const std::uint32_t now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 4294967286 to 5 gives 15
  // elapsed ticks.
  if (now - last3DUpdate_ < updateInterval_) {
    return;
  }
  last3DUpdate_ = now;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const Retained<Playing3DSoundCue>& cue : playing_) {
    // A stopped cue may still be listed while its release phase sounds; it keeps its last
    // placement.
    if (!cue->isStopped()) {
      place(*cue, L"Zelvo::Soundbank::update", kUpdateCalculation);
    }
  }
}

void Soundbank::onNotification(const XACT_NOTIFICATION* notification) {
  if (notification->type != XACTNOTIFICATIONTYPE_CUESTOP) {
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The newest cue first. A receiver of the stopped signal may play more 3D
  // cues on this bank; they are appended, so the index stays good.
  for (std::size_t i = playing_.size(); i-- > 0;) {
    Playing3DSoundCue* cue = playing_[i].get();
    if (cue->m_cue != notification->cue.pCue) {
      continue;
    }
    // If the caller's stop came first, the signal has already fired; the entry is then only
    // removed.
    if (!cue->stopped_ && cue->m_cue) {
      cue->stopped_ = true;
      cue->stopped.emit(*cue);
    }
    // The list's reference goes once the list no longer shows the cue.
    const Retained<Playing3DSoundCue> ended = std::move(playing_[i]);
    // `ended` is released on return, after the erase. If it was the last reference, the cue's
    // destructor calls letGo, which puts the engine's cue aside while DoWork is still running.
    playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

}  // namespace Zelvo
