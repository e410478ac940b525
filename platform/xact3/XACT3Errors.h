/*
 * Defines the sound engine's result codes as compile-time constants. The common failures are other
 * names for the COM codes, so the two compare equal and a caller cannot tell them apart. The
 * engine's own failures each pass a small number to makeXactError, which joins it to a shared
 * base.
 */
#pragma once
// Result codes of the sound engine's calls. The engine's own failures carry
// facility 0xAC7; the common ones are the COM codes.

#include <platform/win32/WinTypes.h>

namespace platform::xact3 {

constexpr HRESULT makeXactError(std::uint32_t code) {
  // The base has the top bit set, which marks a failure. `code` must fit the low 16 bits, or it
  // would alter the facility: 0x014 makes 0x8AC70014.
  return platform::win32::makeHResult(0x8AC70000u | code);
}

}  // namespace platform::xact3

constexpr HRESULT XACTENGINE_E_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT XACTENGINE_E_INVALIDARG = E_INVALIDARG;
constexpr HRESULT XACTENGINE_E_NOTIMPL = E_NOTIMPL;
constexpr HRESULT XACTENGINE_E_FAIL = E_FAIL;

constexpr HRESULT XACTENGINE_E_ALREADYINITIALIZED = platform::xact3::makeXactError(0x001);
constexpr HRESULT XACTENGINE_E_NOTINITIALIZED = platform::xact3::makeXactError(0x002);
constexpr HRESULT XACTENGINE_E_EXPIRED = platform::xact3::makeXactError(0x003);
constexpr HRESULT XACTENGINE_E_NONOTIFICATIONCALLBACK = platform::xact3::makeXactError(0x004);
constexpr HRESULT XACTENGINE_E_NOTIFICATIONREGISTERED = platform::xact3::makeXactError(0x005);
constexpr HRESULT XACTENGINE_E_INVALIDUSAGE = platform::xact3::makeXactError(0x006);
constexpr HRESULT XACTENGINE_E_INVALIDDATA = platform::xact3::makeXactError(0x007);
constexpr HRESULT XACTENGINE_E_INVALIDVARIABLEINDEX = platform::xact3::makeXactError(0x00A);
constexpr HRESULT XACTENGINE_E_INVALIDCUEINDEX = platform::xact3::makeXactError(0x00C);
constexpr HRESULT XACTENGINE_E_NOWAVEBANK = platform::xact3::makeXactError(0x014);
constexpr HRESULT XACTENGINE_E_NOAUDIODEVICE = platform::xact3::makeXactError(0x01A);
