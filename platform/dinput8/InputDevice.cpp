/*
 * Implements the behaviour that keyboard, mouse and controllers have in common, leaving the
 * reading of state and the handling of events to derived classes. A program sets the data format,
 * optionally the cooperative level and buffer size, then calls Acquire; the format, level and size
 * cannot be changed while the device is acquired. Backend events arrive through onBackendEvent,
 * and derived classes queue them with bufferEvent for GetDeviceData. Acquire, the reads and Poll
 * first pump the backend and run checkFocus, so acquired_ is up to date before it is tested.
 */
#include "platform/dinput8/InputDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <platform/dinput8/TestHookState.h>
#include <platform/win32/Clock.h>
#include <platform/win32/EventListeners.h>
#include <platform/win32/Windows.h>

namespace platform::dinput8 {

namespace {

// Events of a device that is never read must not grow without end; far more
// than any poll interval collects.
constexpr std::size_t kMaxBuffered = 65536;

// One count for the events of all devices, so that events of the keyboard
// and the mouse can be put in the order they happened.
DWORD nextSequence() {
  // The first event gets 1. The count is atomic, so two threads cannot draw the same number, and
  // it wraps to 0 after 4294967295.
  static std::atomic<DWORD> sequence{0};
  return ++sequence;
}

// Both sizes must match before a caller casts the header to the larger property record; a null
// header fails first.
bool validHeader(LPCDIPROPHEADER header, std::size_t size) {
  return header && header->dwHeaderSize == sizeof(DIPROPHEADER) && header->dwSize == size;
}

}  // namespace

InputDevice::InputDevice(DWORD devType, DWORD stateSize)
    : devType_(devType), stateSize_(stateSize) {
  // The listener is registered before the derived constructor has run, so no event may be
  // dispatched until construction is complete: handleEvent has no body at this level.
  addEventListener(this);
}

InputDevice::~InputDevice() {
  removeEventListener(this);
}

bool InputDevice::inForeground() const {
  // A background device, the default, needs no window. A foreground one needs the focus on exactly
  // its own window; focus on a child window does not count.
  return (level_ & DISCL_FOREGROUND) == 0 || (window_ && GetFocus() == window_);
}

// Takes the acquisition away when the window lost the focus or the device
// is gone; what was held is released first, while events are still kept.
void InputDevice::checkFocus() {
  if (!acquired_ || (inForeground() && attached())) {
    return;
  }
  releaseHeld();
  acquired_ = false;
  lost_ = true;
}

HRESULT InputDevice::readFailure() {
  // GetDeviceState, GetDeviceData and Poll share this flag, so whichever fails first uses up the
  // single DIERR_INPUTLOST.
  if (lost_) {
    lost_ = false;
    return DIERR_INPUTLOST;
  }
  return DIERR_NOTACQUIRED;
}

void InputDevice::onBackendEvent(const backend::BackendEvent& event) {
  // The order matters: if the focus is already gone, the device is unacquired here and bufferEvent
  // drops whatever handleEvent tries to queue.
  checkFocus();
  handleEvent(event);
}

void InputDevice::bufferEvent(DWORD offset, DWORD data) {
  if (!acquired_ || bufferSize_ == 0) {
    return;
  }
  // bufferSize_ only switches buffering on; the queue is capped by kMaxBuffered whatever size was
  // asked for. When it is full the oldest event goes, and the next successful GetDeviceData
  // reports the overflow.
  if (buffer_.size() == kMaxBuffered) {
    buffer_.pop_front();
    overflowed_ = true;
  }
  buffer_.push_back({offset, data, GetTickCount(), nextSequence(), 0});
}

void InputDevice::addObject(const GUID& kind, DWORD offset, DWORD type, DWORD instance,
                            std::wstring name) {
  DIDEVICEOBJECTINSTANCEW object{};
  object.dwSize = sizeof(object);
  object.guidType = kind;
  object.dwOfs = offset;
  // The id packs the instance above the type byte: push button 3 becomes 0x04 | 0x300 = 0x304.
  // findObject takes it apart again.
  object.dwType = type | DIDFT_MAKEINSTANCE(instance);
  // Cut to 259 characters; the zeroed record supplies the terminator.
  name.resize(std::min<std::size_t>(name.size(), MAX_PATH - 1));
  std::copy(name.begin(), name.end(), object.tszName);
  objects_.push_back(object);
}

int InputDevice::findObject(const DIPROPHEADER& header) const {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const DIDEVICEOBJECTINSTANCEW& object = objects_[i];
    // Axis 2 and button 2 share an instance number, so the types must share a bit as well. A
    // header asking for DIDFT_AXIS (3) therefore finds an absolute axis (2) but not a push button
    // (4). DIPH_DEVICE matches neither way and ends in -1.
    const bool byId = header.dwHow == DIPH_BYID &&
                      DIDFT_GETINSTANCE(header.dwObj) == DIDFT_GETINSTANCE(object.dwType) &&
                      (DIDFT_GETTYPE(header.dwObj) & DIDFT_GETTYPE(object.dwType)) != 0;
    const bool byOffset = header.dwHow == DIPH_BYOFFSET && header.dwObj == object.dwOfs;
    if (byId || byOffset) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

HRESULT InputDevice::GetCapabilities(LPDIDEVCAPS caps) {
  // The caller must fill in dwSize beforehand; the record is then cleared, so the counts below
  // start at 0.
  if (!caps || caps->dwSize != sizeof(DIDEVCAPS)) {
    return DIERR_INVALIDPARAM;
  }
  *caps = DIDEVCAPS{};
  caps->dwSize = sizeof(DIDEVCAPS);
  caps->dwFlags = attached() ? DIDC_ATTACHED : 0;
  caps->dwDevType = devType_;
  for (const DIDEVICEOBJECTINSTANCEW& object : objects_) {
    const DWORD type = DIDFT_GETTYPE(object.dwType);
    caps->dwAxes += (type & DIDFT_AXIS) ? 1 : 0;
    caps->dwButtons += (type & DIDFT_BUTTON) ? 1 : 0;
    caps->dwPOVs += (type & DIDFT_POV) ? 1 : 0;
  }
  return DI_OK;
}

HRESULT InputDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, LPVOID ref, DWORD flags) {
  if (!callback) {
    return DIERR_INVALIDPARAM;
  }
  // Only the type byte filters; instance bits in the flags are ignored. DIDFT_AXIS lets relative
  // and absolute axes through, as either bit is enough.
  const DWORD wanted = DIDFT_GETTYPE(flags);
  for (const DIDEVICEOBJECTINSTANCEW& object : objects_) {
    if (wanted != DIDFT_ALL && (DIDFT_GETTYPE(object.dwType) & wanted) == 0) {
      continue;
    }
    if (callback(&object, ref) == DIENUM_STOP) {
      break;
    }
  }
  return DI_OK;
}

HRESULT InputDevice::GetProperty(REFGUID property, LPDIPROPHEADER header) {
  // This covers the header alone. For properties passed on to getObjectProperty, the override has
  // to check dwSize before it casts to a larger record.
  if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
    return DIERR_INVALIDPARAM;
  }
  if (IsEqualGUID(property, DIPROP_BUFFERSIZE)) {
    if (!validHeader(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE) {
      return DIERR_INVALIDPARAM;
    }
    reinterpret_cast<DIPROPDWORD*>(header)->dwData = bufferSize_;
    return DI_OK;
  }
  return getObjectProperty(property, header);
}

HRESULT InputDevice::SetProperty(REFGUID property, LPCDIPROPHEADER header) {
  if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER)) {
    return DIERR_INVALIDPARAM;
  }
  if (IsEqualGUID(property, DIPROP_BUFFERSIZE)) {
    if (!validHeader(header, sizeof(DIPROPDWORD)) || header->dwHow != DIPH_DEVICE ||
        header->dwObj != 0) {
      return DIERR_INVALIDPARAM;
    }
    if (acquired_) {
      return DIERR_ACQUIRED;
    }
    // Asked last, so a malformed call or one on an acquired device does not reach the test hook.
    if (const HRESULT refusal = takeBufferSizeRefusal(); FAILED(refusal)) {
      return refusal;
    }
    bufferSize_ = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    // Turning buffering off discards what is queued; changing one nonzero size to another keeps
    // it.
    if (bufferSize_ == 0) {
      buffer_.clear();
    }
    return DI_OK;
  }
  return setObjectProperty(property, header);
}

HRESULT InputDevice::setObjectProperty(REFGUID /*property*/, LPCDIPROPHEADER /*header*/) {
  return DIERR_UNSUPPORTED;
}

HRESULT InputDevice::getObjectProperty(REFGUID /*property*/, LPDIPROPHEADER /*header*/) {
  return DIERR_UNSUPPORTED;
}

HRESULT InputDevice::Acquire() {
  win32::pumpBackendEvents();
  // Drops an acquisition that has become stale, so that the call can acquire afresh instead of
  // answering S_FALSE below.
  checkFocus();
  if (!formatSet_) {
    return DIERR_INVALIDPARAM;
  }
  if (acquired_) {
    return S_FALSE;
  }
  if (!inForeground()) {
    return DIERR_OTHERAPPHASPRIO;
  }
  if (!attached()) {
    return DIERR_UNPLUGGED;
  }
  // Set before onAcquired, so that events queued from there are not dropped. The buffer is not
  // emptied: releases queued when the focus was lost could not be read while unacquired and are
  // delivered after this.
  acquired_ = true;
  lost_ = false;
  onAcquired();
  return DI_OK;
}

HRESULT InputDevice::Unacquire() {
  // After a loss this returns early and leaves lost_ set, so the next read still reports
  // DIERR_INPUTLOST. Giving up a held acquisition queues no releases.
  if (!acquired_) {
    return S_FALSE;
  }
  acquired_ = false;
  lost_ = false;
  return DI_OK;
}

HRESULT InputDevice::GetDeviceState(DWORD size, LPVOID data) {
  win32::pumpBackendEvents();
  checkFocus();
  // Arguments are checked before acquisition, so a bad call does not use up the one-time loss
  // report.
  if (!data || !formatSet_ || size != stateSize_) {
    return DIERR_INVALIDPARAM;
  }
  if (!acquired_) {
    return readFailure();
  }
  return readState(data);
}

HRESULT InputDevice::GetDeviceData(DWORD objectSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                                   DWORD flags) {
  win32::pumpBackendEvents();
  checkFocus();
  if (!inOut || objectSize != sizeof(DIDEVICEOBJECTDATA)) {
    return DIERR_INVALIDPARAM;
  }
  // On entry the count is the room in the caller's array, on return the number of events handed
  // over; it is zeroed now so that the failures below report none.
  const DWORD wanted = *inOut;
  *inOut = 0;
  if (!acquired_) {
    return readFailure();
  }
  if (bufferSize_ == 0) {
    return DIERR_NOTBUFFERED;
  }
  // With 5 events queued and room for 3, the oldest 3 are handed over and 2 remain. A null array
  // skips the copy but still removes them, which flushes the buffer when the count is large; with
  // DIGDD_PEEK it merely counts.
  const std::size_t count = std::min<std::size_t>(wanted, buffer_.size());
  if (data) {
    std::copy_n(buffer_.begin(), count, data);
  }
  if ((flags & DIGDD_PEEK) == 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
  }
  *inOut = static_cast<DWORD>(count);
  // The overflow is reported once, and a peek uses up the report too.
  const bool overflowed = overflowed_;
  overflowed_ = false;
  return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
}

HRESULT InputDevice::SetDataFormat(LPCDIDATAFORMAT format) {
  if (!format || format->dwDataSize != stateSize_) {
    return DIERR_INVALIDPARAM;
  }
  if (acquired_) {
    return DIERR_ACQUIRED;
  }
  formatSet_ = true;
  return DI_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
  // Exactly one flag of each pair is required: 0x05 (exclusive, foreground) passes if there is a
  // window, 0x07 names both exclusive levels and fails.
  const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD foreground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || foreground == 0 ||
      foreground == (DISCL_FOREGROUND | DISCL_BACKGROUND) ||
      ((flags & DISCL_FOREGROUND) && !window)) {
    return DIERR_INVALIDPARAM;
  }
  if (acquired_) {
    return DIERR_ACQUIRED;
  }
  window_ = window;
  level_ = flags;
  return DI_OK;
}

HRESULT InputDevice::Poll() {
  win32::pumpBackendEvents();
  checkFocus();
  return acquired_ ? DI_OK : readFailure();
}

}  // namespace platform::dinput8
