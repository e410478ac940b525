#pragma once
// The network service of the engine: a list of shared objects that it
// releases at program exit. Nothing in this program opens a connection, so
// the list stays empty; the engine only keeps the service alive from its own
// construction on.

#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

class SocketManager {
 public:
  // Built on first use, destroyed at program exit.
  static SocketManager* getInstance();

  SocketManager() = default;
  SocketManager(const SocketManager&) = delete;
  SocketManager& operator=(const SocketManager&) = delete;
  // Releases every object in the list.
  ~SocketManager();

 private:
  std::vector<Retained<NamedObject>> objects_;
};

}  // namespace Zelvo
