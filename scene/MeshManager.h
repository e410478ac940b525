#pragma once
// The registry of loaded meshes, created empty and held by the device
// interface. So far nothing fills it.

namespace Zelvo {

class MeshManager {
 public:
  MeshManager() = default;
  MeshManager(const MeshManager&) = delete;
  MeshManager& operator=(const MeshManager&) = delete;
};

}  // namespace Zelvo
