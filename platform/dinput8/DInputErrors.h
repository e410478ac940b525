#pragma once
// Result codes of the DirectInput 8 calls, with their documented values.
// Callers compare them: a read that answers DIERR_INPUTLOST or
// DIERR_NOTACQUIRED is followed by Acquire and one more read.

#include <platform/win32/WinTypes.h>

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOTATTACHED = S_FALSE;     // GetDeviceStatus: known but not attached
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;  // events were dropped (only past 65,536 waiting)
constexpr HRESULT DI_PROPNOEFFECT = S_FALSE;
constexpr HRESULT DI_POLLEDDEVICE = 2;

constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = HRESULT_FROM_WIN32(1150);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = HRESULT_FROM_WIN32(1153);
constexpr HRESULT DIERR_DEVICENOTREG = platform::win32::makeHResult(0x80040154u);
constexpr HRESULT DIERR_NOTFOUND = HRESULT_FROM_WIN32(2);
constexpr HRESULT DIERR_OBJECTNOTFOUND = HRESULT_FROM_WIN32(2);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_GENERIC = E_FAIL;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_NOTINITIALIZED = HRESULT_FROM_WIN32(21);
constexpr HRESULT DIERR_ALREADYINITIALIZED = HRESULT_FROM_WIN32(1247);
constexpr HRESULT DIERR_NOAGGREGATION = platform::win32::makeHResult(0x80040110u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO =
    platform::win32::makeHResult(0x80070005u);                 // E_ACCESSDENIED
constexpr HRESULT DIERR_INPUTLOST = HRESULT_FROM_WIN32(30);    // 0x8007001E
constexpr HRESULT DIERR_ACQUIRED = HRESULT_FROM_WIN32(170);    // 0x800700AA
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT_FROM_WIN32(12);  // 0x8007000C
constexpr HRESULT DIERR_NOTBUFFERED =
    platform::win32::makeHResult(0x80040207u);  // no DIPROP_BUFFERSIZE set
constexpr HRESULT DIERR_UNPLUGGED =
    platform::win32::makeHResult(0x80040209u);  // the controller is gone
