#include "core/SocketManager.h"

namespace Zelvo {

SocketManager* SocketManager::getInstance() {
  static SocketManager instance;
  return &instance;
}

SocketManager::~SocketManager() {
  std::vector<NamedObject*> objects;
  objects.swap(objects_);
  for (NamedObject* object : objects) {
    object->release();
  }
}

}  // namespace Zelvo
