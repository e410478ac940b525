#pragma once
// The DirectInput 8 interfaces: the factory of devices and the device. Our
// objects implement every method declared here; methods that this system
// never calls are left out.

#include <platform/dinput8/DInputErrors.h>
#include <platform/dinput8/DInputTypes.h>
#include <platform/win32/Com.h>
#include <platform/win32/IUnknown.h>

class IDirectInputDevice8W : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x54D41081, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};

  // DIDEVCAPS with dwSize set by the caller.
  virtual HRESULT GetCapabilities(LPDIDEVCAPS caps) = 0;
  // Calls `callback` for each object whose type matches `flags` (DIDFT_ALL:
  // every object) until it answers DIENUM_STOP. Controllers list their axes
  // X, Y, Z, Rx, Ry, Rz, then sliders, then POV hats, then buttons.
  virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, LPVOID ref, DWORD flags) = 0;
  virtual HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
  // DIPROP_BUFFERSIZE (DIPROPDWORD, DIPH_DEVICE) sizes the event buffer of a
  // keyboard or mouse; DIPROP_RANGE (DIPROPRANGE, DIPH_BYID or DIPH_BYOFFSET)
  // sets the range of one controller axis, DIPH_DEVICE of all of them.
  virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
  // DI_OK, S_FALSE when already acquired; with DISCL_FOREGROUND it fails while
  // the window lacks focus (DIERR_OTHERAPPHASPRIO, never DIERR_INPUTLOST).
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  // Fills the state record of the data format; `size` must be its size.
  virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
  // Takes up to *inOut buffered events (the oldest first) and stores how
  // many it took; the rest stay for the next call. A null `data` with
  // *inOut = 0xFFFFFFFF (INFINITE) empties the buffer. DIGDD_PEEK leaves them in place.
  virtual HRESULT GetDeviceData(DWORD objectSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                                DWORD flags) = 0;
  // c_dfDIKeyboard, c_dfDIMouse2 or c_dfDIJoystick2, matching the device.
  virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;  // DISCL_*
  // Nothing to poll: state arrives with the backend's events. DI_OK while
  // acquired, DIERR_NOTACQUIRED otherwise.
  virtual HRESULT Poll() = 0;
};
using LPDIRECTINPUTDEVICE8W = IDirectInputDevice8W*;

class IDirectInput8W : public IUnknown {
 public:
  static constexpr IID kIid = {
      0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

  // GUID_SysKeyboard, GUID_SysMouse or the instance GUID of an enumerated
  // controller; DIERR_DEVICENOTREG for any other.
  virtual HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8W* device, LPUNKNOWN outer) = 0;
  // The devices of class `devType` (DI8DEVCLASS_*), controllers as they were
  // found when this object was created, until the callback answers
  // DIENUM_STOP.
  virtual HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKW callback, LPVOID ref,
                              DWORD flags) = 0;
  // DI_OK while attached, DI_NOTATTACHED for a controller that is gone,
  // DIERR_DEVICENOTREG for an unknown GUID.
  virtual HRESULT GetDeviceStatus(REFGUID guid) = 0;
};
using LPDIRECTINPUT8W = IDirectInput8W*;

constexpr IID IID_IDirectInput8W = IDirectInput8W::kIid;
constexpr IID IID_IDirectInputDevice8W = IDirectInputDevice8W::kIid;
