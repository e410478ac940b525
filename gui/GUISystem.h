#pragma once
// The GUI system: windows, menus and their drawing. So far only its place
// among the engine's services exists.

namespace Zelvo {

class GUISystem {
 public:
  // The one GUI system, built on the first call.
  static GUISystem* getInstance();

  GUISystem() = default;
  GUISystem(const GUISystem&) = delete;
  GUISystem& operator=(const GUISystem&) = delete;
};

}  // namespace Zelvo
