#pragma once
// What every DirectInput device shares (internal to dinput8): reference
// count, data format, cooperative level, acquisition, the event buffer and
// its size, the object list and the properties that act on it.
//
// A device sees the backend's events as an event listener of the Win32
// stand-in. Calls that read pump the backend first, so a device is current
// without the program pumping window messages in between. With
// DISCL_FOREGROUND the device holds its acquisition only while its window
// has the focus: losing the focus releases what is held (keys, buttons,
// reported as releases in the buffer) and unacquires it; the next read
// answers DIERR_INPUTLOST once, later ones DIERR_NOTACQUIRED, and Acquire
// answers DIERR_OTHERAPPHASPRIO until the focus is back.

#include <deque>
#include <string>
#include <vector>

#include <platform/backend/Backend.h>
#include <platform/dinput8/DInput.h>
#include <platform/win32/ComObject.h>

namespace platform::dinput8 {

// Device types as DIDEVCAPS and DIDEVICEINSTANCEW report them: an enhanced PC
// keyboard, a plain mouse, a HID joystick.
constexpr DWORD kKeyboardDevType = DI8DEVTYPE_KEYBOARD | (4u << 8);
constexpr DWORD kMouseDevType = DI8DEVTYPE_MOUSE | (1u << 8);
constexpr DWORD kJoystickDevType = DI8DEVTYPE_JOYSTICK | (2u << 8) | DIDEVTYPE_HID;

class InputDevice : public win32::ComObject<IDirectInputDevice8W>, public backend::EventSink {
 public:
  // IDirectInputDevice8W.
  HRESULT GetCapabilities(LPDIDEVCAPS caps) override;
  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, LPVOID ref, DWORD flags) override;
  HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override;
  HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
  HRESULT Acquire() override;
  HRESULT Unacquire() override;
  HRESULT GetDeviceState(DWORD size, LPVOID data) override;
  HRESULT GetDeviceData(DWORD objectSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                        DWORD flags) override;
  HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT Poll() override;

  // EventSink.
  void onBackendEvent(const backend::BackendEvent& event) override;

 protected:
  InputDevice(DWORD devType, DWORD stateSize);
  ~InputDevice() override;

  // Fills the state record (its size checked) of the acquired device.
  virtual HRESULT readState(void* data) = 0;
  // An event of the backend, after the focus was checked.
  virtual void handleEvent(const backend::BackendEvent& event) = 0;
  // The device loses the window's focus: what is held is released.
  virtual void releaseHeld() {}
  virtual void onAcquired() {}
  virtual bool attached() { return true; }
  // Properties other than the buffer size.
  virtual HRESULT setObjectProperty(REFGUID property, LPCDIPROPHEADER header);
  virtual HRESULT getObjectProperty(REFGUID property, LPDIPROPHEADER header);

  void addObject(const GUID& kind, DWORD offset, DWORD type, DWORD instance, std::wstring name);
  // Index of the object a property header names, -1 for none.
  int findObject(const DIPROPHEADER& header) const;
  const std::vector<DIDEVICEOBJECTINSTANCEW>& objects() const { return objects_; }
  bool isAcquired() const { return acquired_; }
  // Stores an event for GetDeviceData while acquired with a buffer.
  void bufferEvent(DWORD offset, DWORD data);

 private:
  bool inForeground() const;
  void checkFocus();
  HRESULT readFailure();

  const DWORD devType_;
  const DWORD stateSize_;
  std::vector<DIDEVICEOBJECTINSTANCEW> objects_;
  bool formatSet_ = false;
  HWND window_ = nullptr;
  DWORD level_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  bool acquired_ = false;
  bool lost_ = false;  // acquisition was taken away, not yet reported
  DWORD bufferSize_ = 0;
  std::deque<DIDEVICEOBJECTDATA> buffer_;
  bool overflowed_ = false;
};

}  // namespace platform::dinput8
