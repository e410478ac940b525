#include <input/Inputmanager.h>

#include <core/ZelvoEngine.h>

namespace Zelvo {

Inputmanager* Inputmanager::getInstance() {
  static Inputmanager instance;
  return &instance;
}

Inputmanager::Inputmanager() {
  ZelvoEngine::getInstance()->update.connect(this, &Inputmanager::onUpdate);
}

}  // namespace Zelvo
