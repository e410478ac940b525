/*
 * Checks how controllers attached to the backend appear through DirectInput: in the device list,
 * as objects of a device, and as values in DIJOYSTATE2. A test attaches the pads, enumerates them
 * to get an instance GUID, and makes a device from it. The state tests then acquire that device,
 * set a state on the backend by controller id and read it back. Ids 7, 9 and 11 stand at positions
 * 0, 1 and 2 of the list.
 */
#include <string>
#include <utility>

#include <tests/platform/dinput8/DInputFixture.h>

namespace dinput8_test {
namespace {

// Adds the controllers and their setup to the fixture. attachPads() has to run before enumerate()
// or controller(), because both go through directInput(), whose object knows only the controllers
// present when it was made.
class DInputJoystick : public DInputTest {
 protected:
  // Two of one model and a different one; the names are UTF-8.
  void attachPads() {
    platform::backend::ControllerInfo pad{.id = 7,
                                          .name = "Pad \xC3\x9C",
                                          .guid = {3, 0, 0, 0, 0x6D, 4},
                                          .axes = 8,
                                          .buttons = 12,
                                          .hats = 2};
    backend->attachController(pad);
    // Only the id changes, so the two pads share name and product GUID and can be told apart only
    // by their instance GUIDs.
    pad.id = 9;
    backend->attachController(pad);
    backend->attachController({.id = 11, .name = "Wheel", .guid = {5}, .axes = 1, .buttons = 2});
  }

  std::vector<DIDEVICEINSTANCEW> enumerate(DWORD flags = DIEDFL_ATTACHEDONLY) {
    std::vector<DIDEVICEINSTANCEW> found;
    // A lambda used as a C callback cannot capture, so the vector travels through the ref pointer.
    EXPECT_EQ(directInput()->EnumDevices(
                  DI8DEVCLASS_GAMECTRL,
                  [](LPCDIDEVICEINSTANCEW device, LPVOID ref) -> BOOL {
                    // Copies the structure, so the result stays valid after the enumeration ends.
                    static_cast<std::vector<DIDEVICEINSTANCEW>*>(ref)->push_back(*device);
                    return DIENUM_CONTINUE;
                  },
                  &found, flags),
              DI_OK);
    return found;
  }

  // Set up as the input code does: ranges of every axis to -1000 ... 1000.
  IDirectInputDevice8W* controller(const GUID& instance) {
    IDirectInputDevice8W* made =
        device(instance, c_dfDIJoystick2, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    EXPECT_EQ(
        made->EnumObjects(
            [](LPCDIDEVICEOBJECTINSTANCEW object, LPVOID ref) -> BOOL {
              // Hats and buttons have no range to set, so they are passed over and the enumeration
              // goes on.
              if ((DIDFT_GETTYPE(object->dwType) & DIDFT_AXIS) == 0) {
                return DIENUM_CONTINUE;
              }
              DIPROPRANGE range{};
              // With DIPH_BYID the object is named by the dwType it was enumerated with, so each
              // call sets the range of one axis.
              range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID};
              range.lMin = -1000;
              range.lMax = 1000;
              auto* target = static_cast<IDirectInputDevice8W*>(ref);
              return SUCCEEDED(target->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE
                                                                               : DIENUM_STOP;
            },
            made, DIDFT_ALL),
        DI_OK);
    return made;
  }
};

TEST_F(DInputJoystick, ControllersAreListedOnceWithNamesAndTheirOwnInstanceGuids) {
  attachPads();
  const std::vector<DIDEVICEINSTANCEW> found = enumerate();
  ASSERT_EQ(found.size(), 3u);
  // The UTF-8 bytes C3 9C of the backend's name must arrive as the single character U+00DC.
  EXPECT_EQ(std::wstring(found[0].tszProductName), L"Pad \u00DC");
  EXPECT_EQ(std::wstring(found[2].tszProductName), L"Wheel");
  EXPECT_TRUE(IsEqualGUID(found[0].guidProduct, found[1].guidProduct));
  EXPECT_FALSE(IsEqualGUID(found[0].guidInstance, found[1].guidInstance));
  for (const DIDEVICEINSTANCEW& pad : found) {
    EXPECT_EQ(directInput()->GetDeviceStatus(pad.guidInstance), DI_OK);
  }

  // Arrivals after creation are not seen; a controller that goes stays known
  // as not attached and can no longer be acquired.
  IDirectInputDevice8W* gone = controller(found[1].guidInstance);
  // The device for the second pad is made before that pad is detached, so that Acquire can be
  // tried on it afterwards.
  backend->attachController({.id = 20, .name = "Late", .axes = 2});
  backend->detachController(9);
  // Pad 7 and the wheel remain. Listing all devices gives 3, which adds the detached pad but not
  // the late one.
  EXPECT_EQ(enumerate().size(), 2u);
  EXPECT_EQ(enumerate(DIEDFL_ALLDEVICES).size(), 3u);
  EXPECT_EQ(directInput()->GetDeviceStatus(found[1].guidInstance), DI_NOTATTACHED);
  EXPECT_EQ(gone->Acquire(), DIERR_UNPLUGGED);
  IDirectInputDevice8W* unknown = nullptr;
  // GUID_XAxis names a kind of axis, not a device, so it serves as an instance that is not
  // registered.
  EXPECT_EQ(directInput()->CreateDevice(GUID_XAxis, &unknown, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(unknown, nullptr);
}

TEST_F(DInputJoystick, AxesComeFirstInTheirOrderThenHatsThenButtons) {
  attachPads();
  IDirectInputDevice8W* pad = controller(enumerate()[0].guidInstance);
  std::vector<std::pair<GUID, DWORD>> objects;
  pad->EnumObjects(
      [](LPCDIDEVICEOBJECTINSTANCEW object, LPVOID ref) -> BOOL {
        static_cast<std::vector<std::pair<GUID, DWORD>>*>(ref)->emplace_back(object->guidType,
                                                                             object->dwOfs);
        return DIENUM_CONTINUE;
      },
      &objects, DIDFT_ALL);
  // Covers the eight axes, both hats and the first button; the remaining eleven buttons are
  // checked only through the total.
  const std::pair<GUID, DWORD> expected[] = {
      {GUID_XAxis, DIJOFS_X},          {GUID_YAxis, DIJOFS_Y},          {GUID_ZAxis, DIJOFS_Z},
      {GUID_RxAxis, DIJOFS_RX},        {GUID_RyAxis, DIJOFS_RY},        {GUID_RzAxis, DIJOFS_RZ},
      {GUID_Slider, DIJOFS_SLIDER(0)}, {GUID_Slider, DIJOFS_SLIDER(1)}, {GUID_POV, DIJOFS_POV(0)},
      {GUID_POV, DIJOFS_POV(1)},       {GUID_Button, DIJOFS_BUTTON(0)}};
  // Fatal, because the loop below indexes objects by the length of expected.
  ASSERT_EQ(objects.size(), 8u + 2u + 12u);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_TRUE(IsEqualGUID(objects[i].first, expected[i].first)) << i;
    EXPECT_EQ(objects[i].second, expected[i].second) << i;
  }
  DIDEVCAPS caps{};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(pad->GetCapabilities(&caps), DI_OK);
  EXPECT_EQ(caps.dwAxes, 8u);
  EXPECT_EQ(caps.dwPOVs, 2u);
  EXPECT_EQ(caps.dwButtons, 12u);
  EXPECT_TRUE(caps.dwFlags & DIDC_ATTACHED);
}

// The backend's -32768 ... 32767 scaled onto the range set; hats as angles.
TEST_F(DInputJoystick, StateScalesAxesToTheRangeAndReportsHatsAndButtons) {
  attachPads();
  IDirectInputDevice8W* pad = controller(enumerate()[0].guidInstance);
  ASSERT_EQ(pad->Acquire(), DI_OK);
  struct Case {
    int axis;
    LONG expected;
    std::uint8_t hat;
    DWORD angle;
  };
  // Hat angles are hundredths of a degree clockwise from up: right and down together give 13500,
  // left gives 27000. A centred hat, or opposite directions pressed together, reads 0xFFFFFFFF.
  // For the axes, 16384 lies 49152 of 65535 steps up the scale, and 49152 * 2000 / 65535 - 1000 is
  // about 500.
  const Case cases[] = {
      {-32768, -1000, 0, 0xFFFFFFFF},
      {32767, 1000, platform::backend::HatUp, 0},
      {0, 0, platform::backend::HatRight | platform::backend::HatDown, 13500},
      {16384, 500, platform::backend::HatLeft, 27000},
      {-16384, -500, platform::backend::HatUp | platform::backend::HatDown, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    platform::backend::ControllerState state;
    // All eight axes get the same value, so one expected number checks every axis field, sliders
    // included.
    state.axes.assign(8, c.axis);
    state.hats = {c.hat, 0};
    state.buttons.assign(12, 0);
    // Index 11 is the last of the twelve buttons; index 12, checked below, lies just past them and
    // must read 0.
    state.buttons[11] = 1;
    backend->setControllerState(7, state);
    DIJOYSTATE2 read{};
    ASSERT_EQ(pad->GetDeviceState(sizeof read, &read), DI_OK);
    for (LONG value : {read.lX, read.lY, read.lZ, read.lRx, read.lRy, read.lRz, read.rglSlider[0],
                       read.rglSlider[1]}) {
      EXPECT_EQ(value, c.expected);
    }
    EXPECT_EQ(read.rgdwPOV[0], c.angle);
    EXPECT_EQ(read.rgdwPOV[1], 0xFFFFFFFFu);
    EXPECT_EQ(read.rgdwPOV[2], 0xFFFFFFFFu) << "no third hat: centred";
    EXPECT_EQ(read.rgbButtons[11], 0x80);
    EXPECT_EQ(read.rgbButtons[0] | read.rgbButtons[12], 0);
  }
}

// Without a range set, axes span 0 ... 65535; ranges are set per axis.
TEST_F(DInputJoystick, EachAxisKeepsItsOwnRange) {
  attachPads();
  // Calls device() directly, since controller() would set ranges and hide the default one.
  IDirectInputDevice8W* wheel =
      device(enumerate()[2].guidInstance, c_dfDIJoystick2, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(wheel->Acquire(), DI_OK);
  backend->setControllerState(11, {.axes = {32767}});
  DIJOYSTATE2 read{};
  ASSERT_EQ(wheel->GetDeviceState(sizeof read, &read), DI_OK);
  EXPECT_EQ(read.lX, 65535);
  // DIPH_BYOFFSET names the axis by its place in the data format, where controller() uses the
  // object's id.
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET}, 0, 100};
  ASSERT_EQ(wheel->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
  range.diph.dwObj = DIJOFS_Y;  // the wheel has no Y axis
  EXPECT_EQ(wheel->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
  // A range whose ends are equal is refused.
  range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET}, 5, 5};
  EXPECT_EQ(wheel->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
  backend->setControllerState(11, {.axes = {-32768}});
  ASSERT_EQ(wheel->GetDeviceState(sizeof read, &read), DI_OK);
  // The lowest position reads as the lower end of 0 to 100. It also shows that the refused range
  // of 5 to 5 did not replace the earlier one.
  EXPECT_EQ(read.lX, 0);
  // An axis the controller lacks reads 0.
  EXPECT_EQ(read.lY, 0);
}

}  // namespace
}  // namespace dinput8_test
