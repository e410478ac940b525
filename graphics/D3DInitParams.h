#pragma once
// The device's start parameters: the display mode, the presentation
// parameters, the resolution limits with automatic degrading, and the state
// of a mode change that waits for the user's confirmation. They are the
// "D3DINITPARAMS" section of the configuration file; the engine owns them
// and D3DInterface works on them.

#include <cstdint>

#include <core/EngineServices.h>
#include <platform/d3d9/D3D9Types.h>

namespace Zelvo {

class Window;
class XMLNode;

class D3DInitParams : public ConfigSection {
 public:
  // Windowed, double-buffered with discard, a D24S8 depth buffer, no vsync;
  // no display mode and no limits yet.
  explicit D3DInitParams(Window* mainWindow);

  // Reads the elements present in the "D3DINITPARAMS" node; an element that
  // is there replaces what its fields held before, one that is missing
  // leaves them. Always true.
  bool load(XMLNode* node) override;
  // Appends "WINDOW", "DISP_MODE", "PRESENTER_PARAMS" and "MISC". While a
  // mode change waits for confirmation the mode and presentation parameters
  // from before it are written, so an unconfirmed change never reaches the
  // file. Always true.
  bool save(XMLNode* node) override;

  D3DDISPLAYMODE displayMode{};
  D3DPRESENT_PARAMETERS presentParams{};
  Window* window;  // the main window; not owned
  std::uint32_t minResX = 0;
  std::uint32_t minResY = 0;
  std::uint32_t maxResX = 0xFFFFFFFF;
  std::uint32_t maxResY = 0xFFFFFFFF;
  // While windowed the maximum resolution follows the desktop's work area;
  // with autoDegradeApply a change of the work area re-applies the mode.
  bool autoDegrade = false;
  bool autoDegradeApply = false;
  std::uint32_t confirmTimeoutMs = 10000;
  bool confirmPending = false;
  std::uint32_t confirmStartTick = 0;  // GetTickCount when the wait began
  D3DDISPLAYMODE savedDisplayMode{};
  D3DPRESENT_PARAMETERS savedPresentParams{};
};

}  // namespace Zelvo
