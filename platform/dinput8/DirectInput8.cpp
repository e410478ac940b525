/*
 * Hands out DirectInput devices by GUID and tells programs which ones exist. The constructor
 * copies the backend's controller list and gives every entry an instance GUID; EnumDevices passes
 * these GUIDs to the program, which brings them back to CreateDevice or GetDeviceStatus, where
 * findController matches them. The keyboard and mouse skip that list and go by their fixed system
 * GUIDs. Whether a controller is attached is not stored but asked of the backend each time.
 * DirectInput8Create, at the end, is the entry point that checks version and interface before
 * making the object.
 */
#include "platform/dinput8/DirectInput8.h"

#include <algorithm>
#include <string>

#include <platform/dinput8/InputDevice.h>
#include <platform/dinput8/JoystickDevice.h>
#include <platform/dinput8/KeyboardDevice.h>
#include <platform/dinput8/MouseDevice.h>
#include <platform/win32/Utf8.h>

namespace platform::dinput8 {

namespace {

// The backend's 16 bytes in GUID order (the first three fields little-endian).
GUID guidFromBytes(const std::array<std::uint8_t, 16>& bytes) {
  GUID guid{};
  // The top byte is widened to DWORD before its shift, because a byte promotes to signed int and
  // 0x84 << 24 does not fit there. Bytes 01 02 03 84 give 0x84030201.
  guid.Data1 = static_cast<DWORD>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) |
               (static_cast<DWORD>(bytes[3]) << 24);
  guid.Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
  guid.Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
  std::copy(bytes.begin() + 8, bytes.end(), guid.Data4);
  return guid;
}

// Two controllers of one model share the product GUID; the instance GUID
// carries the position in the list as well, so each one has its own.
GUID instanceGuid(const GUID& product, std::size_t index) {
  GUID guid = product;
  // Index 2 turns Data3 into 0x8002, replacing what the product GUID had there. Only 15 bits of
  // the index are kept, so GUIDs stay distinct for the first 32768 positions.
  guid.Data3 = static_cast<WORD>(0x8000 | (index & 0x7FFF));
  return guid;
}

void copyName(const std::wstring& name, WCHAR (&out)[MAX_PATH]) {
  // Names longer than 259 characters are cut so that the terminator still fits.
  const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), length, out);
  out[length] = 0;
}

DIDEVICEINSTANCEW describe(const GUID& instance, const GUID& product, DWORD devType,
                           const std::wstring& name) {
  DIDEVICEINSTANCEW device{};
  device.dwSize = sizeof(device);
  device.guidInstance = instance;
  device.guidProduct = product;
  device.dwDevType = devType;
  copyName(name, device.tszInstanceName);
  copyName(name, device.tszProductName);
  return device;
}

}  // namespace

DirectInput8::DirectInput8() {
  const std::vector<backend::ControllerInfo> infos = backend::current().controllers();
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const GUID product = guidFromBytes(infos[i].guid);
    controllers_.push_back({infos[i], instanceGuid(product, i), product});
  }
}

// The pointer refers into controllers_, which only the constructor fills, so it stays valid as
// long as this object does. Null means no controller has that instance GUID; product GUIDs are not
// matched.
const DirectInput8::Controller* DirectInput8::findController(REFGUID guid) const {
  for (const Controller& controller : controllers_) {
    if (IsEqualGUID(controller.instance, guid)) {
      return &controller;
    }
  }
  return nullptr;
}

bool DirectInput8::attached(const Controller& controller) {
  // Only the success of the query counts; the state it fills is thrown away.
  backend::ControllerState state;
  return backend::current().controllerState(controller.info.id, state);
}

HRESULT DirectInput8::CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8W* device, LPUNKNOWN outer) {
  if (!device) {
    return DIERR_INVALIDPARAM;
  }
  *device = nullptr;
  // The caller's pointer is already null here, so this and the later failure leave no stale device
  // behind.
  if (outer) {
    return DIERR_NOAGGREGATION;
  }
  if (IsEqualGUID(guid, GUID_SysKeyboard)) {
    *device = new KeyboardDevice;
  } else if (IsEqualGUID(guid, GUID_SysMouse)) {
    *device = new MouseDevice;
  } else if (const Controller* controller = findController(guid)) {
    *device = new JoystickDevice(controller->info);
  } else {
    return DIERR_DEVICENOTREG;
  }
  return DI_OK;
}

HRESULT DirectInput8::EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKW callback, LPVOID ref,
                                  DWORD flags) {
  // Class numbers 0 to 4 pass. DI8DEVCLASS_DEVICE is among them but matches no branch below, so it
  // lists nothing and still answers DI_OK.
  if (!callback || devType > DI8DEVCLASS_GAMECTRL) {
    return DIERR_INVALIDPARAM;
  }
  std::vector<DIDEVICEINSTANCEW> devices;
  if (devType == DI8DEVCLASS_ALL || devType == DI8DEVCLASS_KEYBOARD) {
    devices.push_back(describe(GUID_SysKeyboard, GUID_SysKeyboard, kKeyboardDevType, L"Keyboard"));
  }
  if (devType == DI8DEVCLASS_ALL || devType == DI8DEVCLASS_POINTER) {
    devices.push_back(describe(GUID_SysMouse, GUID_SysMouse, kMouseDevType, L"Mouse"));
  }
  if (devType == DI8DEVCLASS_ALL || devType == DI8DEVCLASS_GAMECTRL) {
    for (const Controller& controller : controllers_) {
      // Without DIEDFL_ATTACHEDONLY a controller that has gone is listed too, and GetDeviceStatus
      // tells the difference.
      if ((flags & DIEDFL_ATTACHEDONLY) && !attached(controller)) {
        continue;
      }
      devices.push_back(describe(controller.instance, controller.product, kJoystickDevType,
                                 win32::fromUtf8(controller.info.name)));
    }
  }
  // The records live in a local list, so a callback must copy what it wants to keep, usually
  // guidInstance, before EnumDevices returns.
  for (const DIDEVICEINSTANCEW& device : devices) {
    if (callback(&device, ref) == DIENUM_STOP) {
      break;
    }
  }
  return DI_OK;
}

HRESULT DirectInput8::GetDeviceStatus(REFGUID guid) {
  if (IsEqualGUID(guid, GUID_SysKeyboard) || IsEqualGUID(guid, GUID_SysMouse)) {
    return DI_OK;
  }
  const Controller* controller = findController(guid);
  if (!controller) {
    return DIERR_DEVICENOTREG;
  }
  // DI_NOTATTACHED is a success code in DirectInput, so callers have to compare the result with
  // DI_OK; FAILED does not catch it.
  return attached(*controller) ? DI_OK : DI_NOTATTACHED;
}

}  // namespace platform::dinput8

HRESULT DirectInput8Create(HINSTANCE /*instance*/, DWORD version, REFIID iid, LPVOID* out,
                           LPUNKNOWN outer) {
  if (!out) {
    return DIERR_INVALIDPARAM;
  }
  *out = nullptr;
  // Just 0x0800 is accepted: 0x0700 counts as too old, 0x0900 as too new.
  if (version < DIRECTINPUT_VERSION) {
    return DIERR_OLDDIRECTINPUTVERSION;
  }
  if (version > DIRECTINPUT_VERSION) {
    return DIERR_BETADIRECTINPUTVERSION;
  }
  if (outer) {
    return DIERR_NOAGGREGATION;
  }
  // A request for IUnknown gets the same pointer as one for IDirectInput8W. The cast before it is
  // stored matters, since a void pointer carries no type to adjust it by later.
  if (!IsEqualIID(iid, IID_IDirectInput8W) && !IsEqualIID(iid, IID_IUnknown)) {
    return DIERR_NOINTERFACE;
  }
  *out = static_cast<IDirectInput8W*>(new platform::dinput8::DirectInput8);
  return DI_OK;
}
