/*
 * Has the engine make a wave bank over the file bytes the initialiser list has just read; they are
 * passed by address, so the buffer has to outlive the engine object.
 */
#include "sound/Wavebank.h"

#include <platform/xact3/XACT3.h>
#include <sound/SoundInterface.h>
#include <sound/SoundLog.h>

namespace Zelvo {

Wavebank::Wavebank(const XMLNode* node, SoundInterface& sound)
    : NamedObject(node), m_wavebankfile(readBankFile(node)) {
  IXACT3Engine* engine = sound.getXACT3Engine();
  if (!engine || m_wavebankfile.empty()) {
    return;
  }
  if (FAILED(engine->CreateInMemoryWaveBank(
          m_wavebankfile.data(), static_cast<DWORD>(m_wavebankfile.size()), 0, 0, &m_wavebank))) {
    // Keeps getXACT3WaveBank() null whatever the failed call left in the pointer.
    m_wavebank = nullptr;
    logSoundFailure(L"Zelvo::Wavebank::Wavebank",
                    L"SoundInterface::getInstance().getXACT3Engine()->CreateInMemoryWaveBank("
                    L"m_wavebankfile_data,m_wavebankfile_size,0,0,&m_wavebank)");
  }
}

}  // namespace Zelvo
