#pragma once
// The registry of scene objects. The engine creates it, and once the device
// is up asks it to make the device buffers it draws with.

namespace Zelvo {

class ObjektManager {
 public:
  ObjektManager() = default;
  ObjektManager(const ObjektManager&) = delete;
  ObjektManager& operator=(const ObjektManager&) = delete;

  // Makes the device buffers; there are none yet.
  void onResetDevice() {}
};

}  // namespace Zelvo
