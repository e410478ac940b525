#pragma once
// Result codes of the sound engine's calls. The engine's own failures carry
// facility 0xAC7; the common ones are the COM codes.

#include <platform/win32/WinTypes.h>

constexpr HRESULT makeXactError(std::uint32_t code) {
  return makeHResult(0x8AC70000u | code);
}

constexpr HRESULT XACTENGINE_E_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT XACTENGINE_E_INVALIDARG = E_INVALIDARG;
constexpr HRESULT XACTENGINE_E_NOTIMPL = E_NOTIMPL;
constexpr HRESULT XACTENGINE_E_FAIL = E_FAIL;

constexpr HRESULT XACTENGINE_E_ALREADYINITIALIZED = makeXactError(0x001);
constexpr HRESULT XACTENGINE_E_NOTINITIALIZED = makeXactError(0x002);
constexpr HRESULT XACTENGINE_E_EXPIRED = makeXactError(0x003);
constexpr HRESULT XACTENGINE_E_NONOTIFICATIONCALLBACK = makeXactError(0x004);
constexpr HRESULT XACTENGINE_E_NOTIFICATIONREGISTERED = makeXactError(0x005);
constexpr HRESULT XACTENGINE_E_INVALIDUSAGE = makeXactError(0x006);
constexpr HRESULT XACTENGINE_E_INVALIDDATA = makeXactError(0x007);
constexpr HRESULT XACTENGINE_E_INVALIDVARIABLEINDEX = makeXactError(0x00A);
constexpr HRESULT XACTENGINE_E_INVALIDCUEINDEX = makeXactError(0x00C);
constexpr HRESULT XACTENGINE_E_NOWAVEBANK = makeXactError(0x014);
constexpr HRESULT XACTENGINE_E_NOAUDIODEVICE = makeXactError(0x01A);
