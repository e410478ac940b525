#pragma once
// What the fuzz target of "sounds.snd" does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as the sound settings into a sound interface of its
// own, started silent (no audio device) on the platform the caller set up,
// and read again over what it holds (every name now taken). Banks whose
// files are missing stay, silent. Every bank and variable the file names
// is looked up, each sound bank asked to play a cue, the interface updated
// and ended.

#include <cstddef>
#include <cstdint>
#include <string>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace fuzz {

inline void soundsFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::SoundInitParams params;
  Zelvo::SoundInterface sound;
  sound.init(&params);
  sound.load(&root);
  sound.load(&root);
  for (const std::wstring& name : namesOf(root, L"SOUND_BANK", 8)) {
    if (Zelvo::Soundbank* bank = sound.getSoundbank(name)) {
      if (Zelvo::PlayingSoundCue* cue = bank->play2D(L"Klick", true)) {
        cue->release();
      }
    }
  }
  for (const std::wstring& name : namesOf(root, L"WAVE_BANK", 8)) {
    sound.getWavebank(name);
  }
  for (const std::wstring& name : namesOf(root, L"CUE_VARIABLE", 8)) {
    sound.getCueVariable(name);
    sound.getGlobalVariable(name);
  }
  sound.getDefaultSoundbank();
  sound.update();
}

}  // namespace fuzz
