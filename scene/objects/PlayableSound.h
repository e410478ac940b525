#pragma once
// A sound a scene object plays by name: a cue ("CUE_NAME") of a sound bank
// ("SOUNDBANK") played in 3D at the object. The sound keeps the cues it
// started while they play, so that it can move them with the object and
// stop them when it goes.
//
// A cue may report its stop on the sound engine's own thread. That report
// only marks the sound; the list of cues is touched on the engine's main
// thread alone, which drops the stopped cues whenever it next uses the list
// (moving, playing, stopping all). The connection to a cue is made under
// the bank's lock, under which the bank reports stops.

#include <atomic>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <platform/d3dx9/D3DXMath.h>
#include <sound/PlayingSoundCue.h>

namespace Zelvo {

class SoundInterface;

class PlayableSound : public NamedObject {
 public:
  // "NAME", "SOUNDBANK", "CUE_NAME".
  PlayableSound(const XMLNode& node, SoundInterface* sound);
  // Name, bank and cue; no playing cues.
  PlayableSound(const PlayableSound& other);
  PlayableSound& operator=(const PlayableSound&) = delete;
  // Stops its cues first.
  ~PlayableSound() override;

  // Plays the cue at `position`. The caller owns the one reference of the
  // result and releases it; null without bank or cue.
  PlayingSoundCue* play(const D3DXVECTOR3& position);
  // Slot of a cue's stopped signal, on whatever thread stops the cue.
  void onCueStopped(PlayingSoundCue& cue);
  // Stops every playing cue and lets go of all of them.
  void stopAll();
  // Moves every cue still playing to `position`.
  void moveCues(const D3DXVECTOR3& position);

  // "NAME", "SOUNDBANK", "CUE_NAME".
  void save(XMLNode* node) override;

  // The cues still held (stopped ones leave at the next use of the list).
  std::size_t countCues();

 private:
  void dropStoppedCues();

  SoundInterface* sound_;
  std::wstring m_soundbankName;
  std::wstring m_cueName;
  std::vector<Retained<Playing3DSoundCue>> m_cues;
  std::atomic<bool> cueStopped_{false};
};

}  // namespace Zelvo
