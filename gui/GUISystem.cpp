#include <gui/GUISystem.h>

namespace Zelvo {

GUISystem* GUISystem::getInstance() {
  static GUISystem instance;
  return &instance;
}

}  // namespace Zelvo
