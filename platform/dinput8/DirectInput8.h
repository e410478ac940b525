#pragma once
// The DirectInput object (internal to dinput8): makes the keyboard, mouse
// and controller devices and lists them. Controllers are the backend's at
// creation; later arrivals are not seen, a controller that goes stays listed
// as not attached.

#include <vector>

#include <platform/backend/Backend.h>
#include <platform/dinput8/DInput.h>
#include <platform/win32/ComObject.h>

namespace platform::dinput8 {

class DirectInput8 final : public win32::ComObject<IDirectInput8W> {
 public:
  DirectInput8();

  // IDirectInput8W.
  HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8W* device, LPUNKNOWN outer) override;
  HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKW callback, LPVOID ref,
                      DWORD flags) override;
  HRESULT GetDeviceStatus(REFGUID guid) override;

 private:
  struct Controller {
    backend::ControllerInfo info;
    GUID instance;
    GUID product;
  };

  ~DirectInput8() override = default;
  const Controller* findController(REFGUID guid) const;
  static bool attached(const Controller& controller);

  std::vector<Controller> controllers_;
};

}  // namespace platform::dinput8
