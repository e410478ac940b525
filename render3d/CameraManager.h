#pragma once
// The list of cameras. So far only its place among the engine's services
// exists.

namespace Zelvo {

class CameraManager {
 public:
  // The one camera list, built on the first call.
  static CameraManager* getInstance();

  CameraManager() = default;
  CameraManager(const CameraManager&) = delete;
  CameraManager& operator=(const CameraManager&) = delete;
};

}  // namespace Zelvo
