#pragma once
// The input start settings, the "DINPUTINITPARAMS" section of the
// configuration file. The input interface keeps the record it was started
// with: the buffer flags, the window-message switch and the key repeat
// times are read from it for the whole run; the others are copied into the
// interface's input state, and those copies are what is written back.

#include <cstdint>

#include <core/EngineServices.h>

namespace Zelvo {

class Window;

class DInputInitParams : public ConfigSection {
 public:
  // The main window: its handle sets the devices' cooperative levels, its
  // size centres the mouse.
  explicit DInputInitParams(Window* window) : window_(window) {}

  // Reads the keys the node holds; a missing key leaves its setting as it
  // is. Always true.
  bool load(XMLNode* node) override;
  // Adds the settings in force as attributes of the node. Always true.
  bool save(XMLNode* node) override;

  Window* getWindow() const { return window_; }

  float mouseSensitivity = 1.0f;            // "MOUSE_SENSITIVITY"
  bool bufferedKeyboard = false;            // "BUFFERED_KEYBOARD"
  bool bufferedMouse = false;               // "BUFFERED_MOUSE"
  std::uint32_t mousePollInterval = 20;     // "MAX_POLL_RATE_MOUSE", ms
  std::uint32_t keyboardPollInterval = 20;  // "MAX_POLL_RATE_KEYBOARD", ms
  std::uint32_t keyRepeatDelay = 500;       // "KEY_REPEAT_RATE", first value, ms
  std::uint32_t keyRepeatInterval = 200;    // "KEY_REPEAT_RATE", second value, ms
  // Negative: follow the system's swapped-buttons setting; 0: never swap;
  // other: swap buttons 0 and 1.
  std::int32_t swapMouse = -1;  // "SWAP_MOUSE"
  // The mouse from the main window's messages instead of a DirectInput device.
  bool useWindowMessages = false;  // "USE_WINAPI"

 private:
  Window* window_;
};

}  // namespace Zelvo
