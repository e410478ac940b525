#include "platform/xact3/WaveBank.h"

#include <platform/xact3/Engine.h>

namespace platform::xact3 {

HRESULT WaveBank::Destroy() {
  engine_.destroyWaveBank(this);  // deletes this
  return S_OK;
}

std::shared_ptr<const Wave> WaveBank::find(const std::string& wave) const {
  for (const NamedWave& entry : waves_) {
    if (entry.first == wave) {
      return entry.second;
    }
  }
  return nullptr;
}

}  // namespace platform::xact3
