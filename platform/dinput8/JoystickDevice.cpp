/*
 * Presents a backend controller as a DirectInput joystick that is read by state. The constructor
 * lists its axes, hats and buttons as objects, capped at what DIJOYSTATE2 can hold, and readState
 * later fills just the fields of those objects. One index ties the axis code together: a row of
 * kAxes, the object's instance number, the entry in ranges_ and the backend's axis number are all
 * the same. Setting DIPROP_RANGE only stores limits; they are applied when the next state is read.
 */
#include "platform/dinput8/JoystickDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::dinput8 {

namespace {

constexpr DWORD kCentred = 0xFFFFFFFF;

struct AxisSlot {
  const GUID* kind;
  DWORD offset;
  const wchar_t* name;
};

// The order is part of the contract: moving a row changes both the axis ids and which backend axis
// feeds which field. The two sliders share a kind and are told apart by offset and instance.
const AxisSlot kAxes[] = {
    {&GUID_XAxis, DIJOFS_X, L"X-axis"},          {&GUID_YAxis, DIJOFS_Y, L"Y-axis"},
    {&GUID_ZAxis, DIJOFS_Z, L"Z-axis"},          {&GUID_RxAxis, DIJOFS_RX, L"X-rotation"},
    {&GUID_RyAxis, DIJOFS_RY, L"Y-rotation"},    {&GUID_RzAxis, DIJOFS_RZ, L"Z-rotation"},
    {&GUID_Slider, DIJOFS_SLIDER(0), L"Slider"}, {&GUID_Slider, DIJOFS_SLIDER(1), L"Slider"},
};
constexpr int kMaxAxes = static_cast<int>(std::size(kAxes));
constexpr int kMaxHats = 4;
constexpr int kMaxButtons = 128;

// A negative count becomes 0, so the loops that use it add nothing.
int limit(int count, int most) {
  return std::clamp(count, 0, most);
}

// -32768 ... 32767 onto min ... max, rounded to the nearest.
LONG scale(int value, LONG min, LONG max) {
  const std::int64_t from = std::clamp(value, -32768, 32767) + 32768;
  // Widened first, since max - min can exceed a 32-bit LONG.
  const std::int64_t span = static_cast<std::int64_t>(max) - min;
  // Adding half the divisor does the rounding. For the range -1000 to 1000 and value 0, from is
  // 32768 and span 2000: (131072000 + 65535) / 131070 is 1000, so the result is 0. The ends land
  // exactly on min and max.
  return static_cast<LONG>(min + (2 * from * span + 65535) / (2 * 65535));
}

// Hundredths of a degree clockwise from north; centred (or an impossible
// mix of directions) is 0xFFFFFFFF.
DWORD povAngle(std::uint8_t hat) {
  // A case needs the exact combination, so up with right gives 4500 and never counts as plain up.
  // Up with down matches nothing and reads as centred.
  switch (hat & 0x0F) {
    case backend::HatUp:
      return 0;
    case backend::HatUp | backend::HatRight:
      return 4500;
    case backend::HatRight:
      return 9000;
    case backend::HatDown | backend::HatRight:
      return 13500;
    case backend::HatDown:
      return 18000;
    case backend::HatDown | backend::HatLeft:
      return 22500;
    case backend::HatLeft:
      return 27000;
    case backend::HatUp | backend::HatLeft:
      return 31500;
    default:
      return kCentred;
  }
}

}  // namespace

JoystickDevice::JoystickDevice(const backend::ControllerInfo& info)
    : InputDevice(kJoystickDevType, sizeof(DIJOYSTATE2)), info_(info) {
  // A controller with 10 axes gets the 8 of the table; one with 6 has no sliders, and those fields
  // stay 0.
  const int axes = limit(info.axes, kMaxAxes);
  for (int i = 0; i < axes; ++i) {
    addObject(*kAxes[i].kind, kAxes[i].offset, DIDFT_ABSAXIS, i, kAxes[i].name);
  }
  // One range for each listed axis, so an instance number from axisOf is a valid index here.
  ranges_.resize(static_cast<std::size_t>(axes));
  for (int i = 0; i < limit(info.hats, kMaxHats); ++i) {
    addObject(GUID_POV, DIJOFS_POV(i), DIDFT_POV, i, L"Hat Switch " + std::to_wstring(i));
  }
  for (int i = 0; i < limit(info.buttons, kMaxButtons); ++i) {
    addObject(GUID_Button, DIJOFS_BUTTON(i), DIDFT_PSHBUTTON, i, L"Button " + std::to_wstring(i));
  }
}

bool JoystickDevice::attached() {
  backend::ControllerState state;
  return backend::current().controllerState(info_.id, state);
}

HRESULT JoystickDevice::readState(void* data) {
  backend::ControllerState state;
  // checkFocus has already asked whether the controller is attached; this catches one that goes
  // between that check and the read. The caller's record is still untouched at this point.
  if (!backend::current().controllerState(info_.id, state)) {
    return DIERR_INPUTLOST;
  }
  DIJOYSTATE2 out{};
  // Zero would mean a hat pushed north, so the hats need their own idle value, including those the
  // controller lacks.
  std::fill(std::begin(out.rgdwPOV), std::end(out.rgdwPOV), kCentred);
  // Both lengths bound the loop, because the backend may report fewer axes than it announced. An
  // axis it leaves out reads 0, whatever its range.
  for (std::size_t i = 0; i < ranges_.size() && i < state.axes.size(); ++i) {
    const LONG value = scale(state.axes[i], ranges_[i].min, ranges_[i].max);
    // The table holds byte offsets, so the value is copied by bytes rather than through a member.
    std::memcpy(reinterpret_cast<BYTE*>(&out) + kAxes[i].offset, &value, sizeof(value));
  }
  const std::size_t hats = std::min<std::size_t>(state.hats.size(), limit(info_.hats, kMaxHats));
  for (std::size_t i = 0; i < hats; ++i) {
    out.rgdwPOV[i] = povAngle(state.hats[i]);
  }
  const std::size_t buttons =
      std::min<std::size_t>(state.buttons.size(), limit(info_.buttons, kMaxButtons));
  for (std::size_t i = 0; i < buttons; ++i) {
    out.rgbButtons[i] = state.buttons[i] ? 0x80 : 0;
  }
  std::memcpy(data, &out, sizeof(out));
  return DI_OK;
}

int JoystickDevice::axisOf(const DIPROPHEADER& header) const {
  const int object = findObject(header);
  // Hats and buttons are found by findObject as well but have no range, so they count as not
  // found. Offset 12 (DIJOFS_RX) yields 3 if the controller has at least four axes.
  if (object < 0 || (DIDFT_GETTYPE(objects()[object].dwType) & DIDFT_AXIS) == 0) {
    return -1;
  }
  return static_cast<int>(DIDFT_GETINSTANCE(objects()[object].dwType));
}

HRESULT JoystickDevice::setObjectProperty(REFGUID property, LPCDIPROPHEADER header) {
  if (!IsEqualGUID(property, DIPROP_RANGE)) {
    return DIERR_UNSUPPORTED;
  }
  // SetProperty has already checked the pointer and the header size; the full size is checked
  // here, before the cast reads past the header.
  if (header->dwSize != sizeof(DIPROPRANGE)) {
    return DIERR_INVALIDPARAM;
  }
  const auto& range = *reinterpret_cast<const DIPROPRANGE*>(header);
  // Equal limits are refused too, which keeps the span in scale above 0.
  if (range.lMin >= range.lMax) {
    return DIERR_INVALIDPARAM;
  }
  if (header->dwHow == DIPH_DEVICE) {
    if (header->dwObj != 0) {
      return DIERR_INVALIDPARAM;
    }
    // Addressing the whole device gives all axes the same range, and succeeds even if there are
    // none.
    std::fill(ranges_.begin(), ranges_.end(), Range{range.lMin, range.lMax});
    return DI_OK;
  }
  const int axis = axisOf(*header);
  if (axis < 0) {
    return DIERR_OBJECTNOTFOUND;
  }
  ranges_[static_cast<std::size_t>(axis)] = {range.lMin, range.lMax};
  return DI_OK;
}

HRESULT JoystickDevice::getObjectProperty(REFGUID property, LPDIPROPHEADER header) {
  if (!IsEqualGUID(property, DIPROP_RANGE)) {
    return DIERR_UNSUPPORTED;
  }
  // Axes can have different ranges, so there is no single answer for the whole device; the caller
  // must name one axis.
  if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHow == DIPH_DEVICE) {
    return DIERR_INVALIDPARAM;
  }
  const int axis = axisOf(*header);
  if (axis < 0) {
    return DIERR_OBJECTNOTFOUND;
  }
  auto& range = *reinterpret_cast<DIPROPRANGE*>(header);
  // Only the limits are written; the caller's header stays as it was.
  range.lMin = ranges_[static_cast<std::size_t>(axis)].min;
  range.lMax = ranges_[static_cast<std::size_t>(axis)].max;
  return DI_OK;
}

}  // namespace platform::dinput8
