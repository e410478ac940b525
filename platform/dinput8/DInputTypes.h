#pragma once
// DirectInput 8 types and constants with their documented values: device
// and object GUIDs, data formats, the records that reads fill, property
// headers, cooperative levels, enumeration flags and data offsets. The
// keyboard's scan codes (DIK_*) are the backend's, so there is one table.

#include <cstddef>
#include <cstdint>

#include <platform/backend/ScanCodes.h>
#include <platform/win32/WinTypes.h>

using REFGUID = const GUID&;
using UINT_PTR = std::uintptr_t;
using LPDWORD = DWORD*;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Devices of the system.
constexpr GUID GUID_SysMouse = {
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace platform::dinput8 {

constexpr GUID makeDIObjectGuid(DWORD data1) {
  return {data1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

}  // namespace platform::dinput8

// Kinds of device objects (DIDEVICEOBJECTINSTANCEW::guidType).
constexpr GUID GUID_XAxis = platform::dinput8::makeDIObjectGuid(0xA36D02E0);
constexpr GUID GUID_YAxis = platform::dinput8::makeDIObjectGuid(0xA36D02E1);
constexpr GUID GUID_ZAxis = platform::dinput8::makeDIObjectGuid(0xA36D02E2);
constexpr GUID GUID_RxAxis = platform::dinput8::makeDIObjectGuid(0xA36D02F4);
constexpr GUID GUID_RyAxis = platform::dinput8::makeDIObjectGuid(0xA36D02F5);
constexpr GUID GUID_RzAxis = platform::dinput8::makeDIObjectGuid(0xA36D02E3);
constexpr GUID GUID_Slider = platform::dinput8::makeDIObjectGuid(0xA36D02E4);
constexpr GUID GUID_Button = platform::dinput8::makeDIObjectGuid(0xA36D02F0);
constexpr GUID GUID_POV = platform::dinput8::makeDIObjectGuid(0xA36D02F2);
constexpr GUID GUID_Key = {
    0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace platform::dinput8 {

constexpr GUID makeDIProp(DWORD n) {
  return {n, 0, 0, {'z', 'e', 'l', 'v', 'o', 'd', 'i', 'p'}};
}

}  // namespace platform::dinput8

// Properties. DirectInput names them by small numbers passed where a GUID
// is expected; ours are GUIDs that carry the same numbers.
constexpr GUID DIPROP_BUFFERSIZE = platform::dinput8::makeDIProp(1);
constexpr GUID DIPROP_AXISMODE = platform::dinput8::makeDIProp(2);
constexpr GUID DIPROP_GRANULARITY = platform::dinput8::makeDIProp(3);
constexpr GUID DIPROP_RANGE = platform::dinput8::makeDIProp(4);
constexpr GUID DIPROP_DEADZONE = platform::dinput8::makeDIProp(5);
constexpr GUID DIPROP_SATURATION = platform::dinput8::makeDIProp(6);

// How a property header names its object.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

struct DIPROPHEADER {
  DWORD dwSize;        // size of the whole property record
  DWORD dwHeaderSize;  // sizeof(DIPROPHEADER)
  DWORD dwObj;         // 0 for DIPH_DEVICE, else an offset or an object id
  DWORD dwHow;         // DIPH_*
};
using LPDIPROPHEADER = DIPROPHEADER*;
using LPCDIPROPHEADER = const DIPROPHEADER*;

struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};

struct DIPROPRANGE {
  DIPROPHEADER diph;
  LONG lMin;
  LONG lMax;
};

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// Device classes and types.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;

constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DIDEVTYPE_HID = 0x00010000;

// EnumDevices flags and the answers of enumeration callbacks.
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Object types (DIDEVICEOBJECTINSTANCEW::dwType, EnumObjects' filter).
constexpr DWORD DIDFT_ALL = 0x00000000;
constexpr DWORD DIDFT_RELAXIS = 0x00000001;
constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
constexpr DWORD DIDFT_TGLBUTTON = 0x00000008;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_POV = 0x00000010;
constexpr DWORD DIDFT_COLLECTION = 0x00000040;
constexpr DWORD DIDFT_NODATA = 0x00000080;
constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
constexpr DWORD DIDFT_INSTANCEMASK = DIDFT_ANYINSTANCE;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) {
  return (n & 0xFFFF) << 8;
}
constexpr DWORD DIDFT_GETTYPE(DWORD n) {
  return n & 0xFF;
}
constexpr DWORD DIDFT_GETINSTANCE(DWORD n) {
  return (n >> 8) & 0xFFFF;
}

// Capabilities.
constexpr DWORD DIDC_ATTACHED = 0x00000001;
constexpr DWORD DIDC_POLLEDDEVICE = 0x00000002;
constexpr DWORD DIDC_POLLEDDATAFORMAT = 0x00000008;

struct DIDEVCAPS {
  DWORD dwSize;
  DWORD dwFlags;    // DIDC_*
  DWORD dwDevType;  // DI8DEVTYPE_* in the low byte
  DWORD dwAxes;
  DWORD dwButtons;
  DWORD dwPOVs;
  DWORD dwFFSamplePeriod;
  DWORD dwFFMinTimeResolution;
  DWORD dwFirmwareRevision;
  DWORD dwHardwareRevision;
  DWORD dwFFDriverVersion;
};
using LPDIDEVCAPS = DIDEVCAPS*;

struct DIDEVICEINSTANCEW {
  DWORD dwSize;
  GUID guidInstance;  // this controller; CreateDevice takes it
  GUID guidProduct;   // the model
  DWORD dwDevType;
  WCHAR tszInstanceName[MAX_PATH];
  WCHAR tszProductName[MAX_PATH];
  GUID guidFFDriver;
  WORD wUsagePage;
  WORD wUsage;
};
using LPCDIDEVICEINSTANCEW = const DIDEVICEINSTANCEW*;

struct DIDEVICEOBJECTINSTANCEW {
  DWORD dwSize;
  GUID guidType;  // GUID_XAxis ...
  DWORD dwOfs;    // offset in the device's state record
  DWORD dwType;   // DIDFT_* | DIDFT_MAKEINSTANCE(n): the object id for DIPH_BYID
  DWORD dwFlags;
  WCHAR tszName[MAX_PATH];
  DWORD dwFFMaxForce;
  DWORD dwFFForceResolution;
  WORD wCollectionNumber;
  WORD wDesignatorIndex;
  WORD wUsagePage;
  WORD wUsage;
  DWORD dwDimension;
  WORD wExponent;
  WORD wReportId;
};
using LPCDIDEVICEOBJECTINSTANCEW = const DIDEVICEOBJECTINSTANCEW*;

using LPDIENUMDEVICESCALLBACKW = BOOL (*)(LPCDIDEVICEINSTANCEW instance, LPVOID ref);
using LPDIENUMDEVICEOBJECTSCALLBACKW = BOOL (*)(LPCDIDEVICEOBJECTINSTANCEW object, LPVOID ref);

// One buffered event. Keyboard: dwOfs is the scan code, the low byte of
// dwData 0x80 (down) or 0 (up). Mouse: dwOfs is a DIMOFS_* offset, dwData
// a signed count (axes) or 0x80/0 (buttons). dwTimeStamp is GetTickCount's
// time of the event; dwSequence counts the events of all devices.
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
  UINT_PTR uAppData;
};
using LPDIDEVICEOBJECTDATA = DIDEVICEOBJECTDATA*;

// GetDeviceData: leave the events in the buffer.
constexpr DWORD DIGDD_PEEK = 0x00000001;

// The mouse's state: relative counts since the previous read, the wheel in
// steps of 120, buttons with bit 7 set while down.
struct DIMOUSESTATE2 {
  LONG lX;
  LONG lY;
  LONG lZ;
  BYTE rgbButtons[8];
};

constexpr DWORD DIMOFS_X = offsetof(DIMOUSESTATE2, lX);
constexpr DWORD DIMOFS_Y = offsetof(DIMOUSESTATE2, lY);
constexpr DWORD DIMOFS_Z = offsetof(DIMOUSESTATE2, lZ);
constexpr DWORD DIMOFS_BUTTON0 = offsetof(DIMOUSESTATE2, rgbButtons) + 0;
constexpr DWORD DIMOFS_BUTTON1 = DIMOFS_BUTTON0 + 1;
constexpr DWORD DIMOFS_BUTTON2 = DIMOFS_BUTTON0 + 2;
constexpr DWORD DIMOFS_BUTTON3 = DIMOFS_BUTTON0 + 3;
constexpr DWORD DIMOFS_BUTTON4 = DIMOFS_BUTTON0 + 4;
constexpr DWORD DIMOFS_BUTTON5 = DIMOFS_BUTTON0 + 5;
constexpr DWORD DIMOFS_BUTTON6 = DIMOFS_BUTTON0 + 6;
constexpr DWORD DIMOFS_BUTTON7 = DIMOFS_BUTTON0 + 7;

// A game controller's state: axes in the range set by DIPROP_RANGE
// (0 ... 65535 until one is set), POV hats in hundredths of a degree
// clockwise from north or 0xFFFFFFFF when centred, buttons with bit 7 set
// while down. Velocities, accelerations and forces stay 0.
struct DIJOYSTATE2 {
  LONG lX;
  LONG lY;
  LONG lZ;
  LONG lRx;
  LONG lRy;
  LONG lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[128];
  LONG lVX, lVY, lVZ, lVRx, lVRy, lVRz;
  LONG rglVSlider[2];
  LONG lAX, lAY, lAZ, lARx, lARy, lARz;
  LONG rglASlider[2];
  LONG lFX, lFY, lFZ, lFRx, lFRy, lFRz;
  LONG rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272);

constexpr DWORD DIJOFS_X = offsetof(DIJOYSTATE2, lX);
constexpr DWORD DIJOFS_Y = offsetof(DIJOYSTATE2, lY);
constexpr DWORD DIJOFS_Z = offsetof(DIJOYSTATE2, lZ);
constexpr DWORD DIJOFS_RX = offsetof(DIJOYSTATE2, lRx);
constexpr DWORD DIJOFS_RY = offsetof(DIJOYSTATE2, lRy);
constexpr DWORD DIJOFS_RZ = offsetof(DIJOYSTATE2, lRz);
constexpr DWORD DIJOFS_SLIDER(DWORD n) {
  return offsetof(DIJOYSTATE2, rglSlider) + n * 4;
}
constexpr DWORD DIJOFS_POV(DWORD n) {
  return offsetof(DIJOYSTATE2, rgdwPOV) + n * 4;
}
constexpr DWORD DIJOFS_BUTTON(DWORD n) {
  return offsetof(DIJOYSTATE2, rgbButtons) + n;
}

// Data formats. Devices accept the three predefined ones, told apart by
// their size: the 256-byte key array, DIMOUSESTATE2 and DIJOYSTATE2.
constexpr DWORD DIDF_ABSAXIS = 0x00000001;
constexpr DWORD DIDF_RELAXIS = 0x00000002;

struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;     // DIDF_*
  DWORD dwDataSize;  // size of the state record GetDeviceState fills
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;

extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIJoystick2;
