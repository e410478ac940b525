/*
 * Keeps the one instance in a function-local static, so callers must not delete the pointer.
 */
#include "render3d/CameraManager.h"

namespace Zelvo {

CameraManager* CameraManager::getInstance() {
  static CameraManager instance;
  return &instance;
}

}  // namespace Zelvo
