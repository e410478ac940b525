#pragma once
// A sound bank: the cues the game plays, read from its file into memory and
// handed to the sound engine. It plays cues by index or name, in 2D or
// placed in space (3D), and keeps its 3D cues in a playing list: their
// placement is recalculated every "UPDATE_TICKS" milliseconds, and they
// leave the list when the engine reports their end.
//
// The playing list is guarded by the bank's lock, which the thread holding
// it may take again: a receiver of a stopped signal emitted under it may
// play on the same bank.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <platform/xact3/XACT3.h>
#include <sound/BankFile.h>

namespace Zelvo {

class SoundInterface;
class PlayingSoundCue;
class Playing3DSoundCue;

class Soundbank : public NamedObject {
 public:
  // "NAME", "UPDATE_TICKS" (default 100) and the file of the child "FILE".
  Soundbank(const XMLNode* node, SoundInterface& sound);
  ~Soundbank() override;
  Soundbank(const Soundbank&) = delete;
  Soundbank& operator=(const Soundbank&) = delete;

  // The cue's index; XACTINDEX_INVALID when the bank has none of that name
  // or no engine object.
  XACTINDEX getCueIndex(const std::wstring& name) const;

  // Prepares the cue (in `cue` when given, else in a new one) and, when
  // `start` is set, plays it. The caller owns the one reference of the
  // result; null when the bank has no engine object or a step fails (a given
  // cue is then released, unless the bank has no engine object).
  PlayingSoundCue* play2D(XACTINDEX p_index, PlayingSoundCue* cue, const bool start);
  // Null for a name the bank does not know, without a log line.
  PlayingSoundCue* play2D(const std::wstring& name, const bool start);
  // Plays the cue at `position`. The result holds two references, the
  // caller's and the playing list's. Without 3D audio the cue plays as an
  // untracked 2D cue with one reference.
  Playing3DSoundCue* play3D(XACTINDEX index, const X3DAUDIO_VECTOR& position);
  Playing3DSoundCue* play3D(const std::wstring& name, const X3DAUDIO_VECTOR& position);

  // Recalculates the placement of the playing 3D cues, at most once per
  // update interval of system ticks.
  void update();
  // Takes a cue-stopped report for one of its 3D cues: the cue reads as
  // stopped, says so once, and leaves the playing list.
  void onNotification(const XACT_NOTIFICATION* notification);

  IXACT3SoundBank* getXACT3SoundBank() const { return m_soundbank; }
  SoundInterface& getSoundInterface() const { return m_soundinterface; }
  std::uint32_t getUpdateInterval() const { return updateInterval_; }
  std::recursive_mutex& getLock() const { return lock_; }
  // How many 3D cues the bank tracks.
  std::size_t countPlaying3D() const;

 private:
  bool prepare(PlayingSoundCue& cue, XACTINDEX index, const wchar_t* method);
  void place(Playing3DSoundCue& cue, const wchar_t* method, const wchar_t* calculation);

  // Kept for the life of the bank: the engine plays from it.
  BankFile m_soundbankfile;
  IXACT3SoundBank* m_soundbank = nullptr;
  std::vector<Retained<Playing3DSoundCue>> playing_;
  SoundInterface& m_soundinterface;
  mutable std::recursive_mutex lock_;
  std::uint32_t last3DUpdate_ = 0;
  std::uint32_t updateInterval_ = 100;
};

}  // namespace Zelvo
