/*
 * Keeps one shared instance in a function-local static, released at exit.
 */
#include "core/SocketManager.h"

namespace Zelvo {

SocketManager* SocketManager::getInstance() {
  static SocketManager instance;
  return &instance;
}

SocketManager::~SocketManager() {
  releaseAll(objects_);
}

}  // namespace Zelvo
