#include <sound/SoundInterface.h>

#include <core/ZelvoEngine.h>

namespace Zelvo {

SoundInterface* SoundInterface::getInstance() {
  static SoundInterface instance;
  return &instance;
}

// Built while the engine is: getInstance hands out the engine under
// construction, whose signals exist already.
SoundInterface::SoundInterface() {
  ZelvoEngine::getInstance()->activation.connect(this, &SoundInterface::onActivation);
}

bool SoundInterface::init(SoundInitParams* /*params*/) {
  return true;
}

}  // namespace Zelvo
