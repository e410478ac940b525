#pragma once
// A game controller (internal to dinput8): DIJOYSTATE2 from the backend's
// controller state. Its objects are the axes X, Y, Z, Rx, Ry, Rz and two
// sliders (as many as the controller has), the POV hats, then the buttons.
// Each axis maps the backend's -32768 ... 32767 onto its DIPROP_RANGE
// (0 ... 65535 until one is set). Controllers report states, not events, so
// they have nothing to buffer.

#include <utility>
#include <vector>

#include <platform/dinput8/InputDevice.h>

namespace platform::dinput8 {

class JoystickDevice final : public InputDevice {
 public:
  explicit JoystickDevice(const backend::ControllerInfo& info);

 private:
  struct Range {
    LONG min = 0;
    LONG max = 65535;
  };

  HRESULT readState(void* data) override;
  void handleEvent(const backend::BackendEvent& /*event*/) override {}
  bool attached() override;
  HRESULT setObjectProperty(REFGUID property, LPCDIPROPHEADER header) override;
  HRESULT getObjectProperty(REFGUID property, LPDIPROPHEADER header) override;
  // The axis a range header names (-1 for none); DIPH_DEVICE names them all.
  int axisOf(const DIPROPHEADER& header) const;

  backend::ControllerInfo info_;
  std::vector<Range> ranges_;  // one per axis object
};

}  // namespace platform::dinput8
