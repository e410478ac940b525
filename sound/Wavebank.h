#pragma once
// A wave bank: the sample data the sound banks' cues play, read from its
// file into memory and handed to the sound engine. A bank whose file is
// missing or unreadable, or that the engine refuses, stays without an
// engine object.

#include <core/NamedObject.h>
#include <sound/BankFile.h>

class IXACT3WaveBank;

namespace Zelvo {

class SoundInterface;

class Wavebank : public NamedObject {
 public:
  // "NAME" and the file of the child "FILE".
  Wavebank(const XMLNode* node, SoundInterface& sound);
  Wavebank(const Wavebank&) = delete;
  Wavebank& operator=(const Wavebank&) = delete;

  IXACT3WaveBank* getXACT3WaveBank() const { return m_wavebank; }

 private:
  // Kept for the life of the bank; the engine object is gone before it (the
  // interface shuts the engine down first), so nothing here calls the
  // engine on destruction.
  BankFile m_wavebankfile;
  IXACT3WaveBank* m_wavebank = nullptr;
};

}  // namespace Zelvo
