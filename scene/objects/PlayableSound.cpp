/*
 * Starts 3D cues of one named sound, keeps hold of them and moves or stops them together. play
 * adds a cue to the list and connects to its stopped signal; the slot merely raises an atomic
 * flag, since it may run on another thread. play, moveCues and countCues first sweep out the
 * stopped cues if the flag is up, so the list itself needs no lock but must stay on one thread.
 */
#include "scene/objects/PlayableSound.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace Zelvo {

PlayableSound::PlayableSound(const XMLNode& node, SoundInterface* sound)
    : NamedObject(&node), sound_(sound) {
  readAttribute(node, L"SOUNDBANK", m_soundbankName);
  readAttribute(node, L"CUE_NAME", m_cueName);
}

PlayableSound::PlayableSound(const PlayableSound& other)
    : NamedObject(other),
      sound_(other.sound_),
      m_soundbankName(other.m_soundbankName),
      m_cueName(other.m_cueName) {}

PlayableSound::~PlayableSound() {
  // The cues hold a connection to this object, so they are stopped and released while its members
  // still exist.
  stopAll();
}

PlayingSoundCue* PlayableSound::play(const D3DXVECTOR3& position) {
  dropStoppedCues();
  Soundbank* bank = sound_ ? sound_->getSoundbank(m_soundbankName) : nullptr;
  if (!bank) {
    return nullptr;
  }
  Playing3DSoundCue* cue =
      bank->play3D(m_cueName, X3DAUDIO_VECTOR{position.x, position.y, position.z});
  if (!cue) {
    return nullptr;
  }
  {
    const std::lock_guard<std::recursive_mutex> guard(bank->getLock());
    cue->stopped.connect(this, &PlayableSound::onCueStopped);
  }
  m_cues.emplace_back(cue);
  return cue;
}

void PlayableSound::onCueStopped(PlayingSoundCue& /*cue*/) {
  cueStopped_ = true;
}

void PlayableSound::dropStoppedCues() {
  // The flag is lowered before the list is searched: a cue that stops during the search raises it
  // again and is found next time. Lowering it afterwards could lose that report.
  if (!cueStopped_.exchange(false)) {
    return;
  }
  // The stopped cues move to a list of their own and are released when it goes out of scope, after
  // m_cues is whole again. The cues that still play keep their order.
  std::vector<Retained<Playing3DSoundCue>> stopped;
  const auto firstStopped = std::stable_partition(
      m_cues.begin(), m_cues.end(),
      [](const Retained<Playing3DSoundCue>& cue) { return !cue->isStopped(); });
  std::move(firstStopped, m_cues.end(), std::back_inserter(stopped));
  m_cues.erase(firstStopped, m_cues.end());
}

void PlayableSound::stopAll() {
  for (auto cue = m_cues.rbegin(); cue != m_cues.rend(); ++cue) {
    (*cue)->stop();
  }
  releaseAll(m_cues);
  cueStopped_ = false;
}

void PlayableSound::moveCues(const D3DXVECTOR3& position) {
  dropStoppedCues();
  for (auto cue = m_cues.rbegin(); cue != m_cues.rend(); ++cue) {
    // A cue can stop on the other thread after the sweep above, so each is asked again.
    if (!(*cue)->isStopped()) {
      (*cue)->setPosition(X3DAUDIO_VECTOR{position.x, position.y, position.z});
    }
  }
}

std::size_t PlayableSound::countCues() {
  dropStoppedCues();
  return m_cues.size();
}

void PlayableSound::save(XMLNode* node) {
  NamedObject::save(node);
  node->addAttribute(new XMLAttribute(L"SOUNDBANK", m_soundbankName));
  node->addAttribute(new XMLAttribute(L"CUE_NAME", m_cueName));
}

}  // namespace Zelvo
