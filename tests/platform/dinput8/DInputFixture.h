/*
 * Drives the DirectInput layer from end to end in a test: events injected into the null backend
 * come out of devices made here. SetUp resets the platform, installs the clock and focuses a
 * window, while the DirectInput object waits for its first use. Devices are handed out set up but
 * not acquired, so a test calls Acquire before it expects input. TearDown releases what was made
 * here.
 */
#pragma once
// A fresh null backend, window system and manual clock per test, a focused
// window, and the DirectInput object made for it (after the test's
// controllers are attached, since it lists them once).

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/dinput8/DInput.h>
#include <platform/dinput8/DInputTestHooks.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>

namespace dinput8_test {

inline LRESULT PlainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class DInputTest : public ::testing::Test {
 protected:
  using Kind = platform::backend::BackendEvent::Kind;

  void SetUp() override {
    backend = &platform::resetForTests();
    platform::win32::setClock(&clock);
    WNDCLASSEXW windowClass{};
    // RegisterClassExW requires the structure's size here.
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.lpszClassName = L"DINPUTTEST";
    RegisterClassExW(&windowClass);
    hwnd = CreateWindowExW(0, L"DINPUTTEST", L"Test", WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                           nullptr, nullptr);
    SetFocus(hwnd);
  }

  void TearDown() override {
    // The devices are released before the object that created them, and both before the platform
    // is reset.
    for (IDirectInputDevice8W* device : devices) {
      device->Release();
    }
    if (input) {
      input->Release();
    }
    platform::resetForTests();
  }

  // Created on the first call, which may come through device(), so controllers have to be attached
  // before either is used.
  IDirectInput8W* directInput() {
    if (!input) {
      void* object = nullptr;
      EXPECT_EQ(
          DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &object, nullptr),
          DI_OK);
      input = static_cast<IDirectInput8W*>(object);
    }
    return input;
  }

  // A device set up the way the input code sets it up; `bufferSize` 0 leaves
  // it unbuffered. Released at the end of the test.
  IDirectInputDevice8W* device(REFGUID guid, const DIDATAFORMAT& format, DWORD level,
                               DWORD bufferSize = 0) {
    IDirectInputDevice8W* made = nullptr;
    EXPECT_EQ(directInput()->CreateDevice(guid, &made, nullptr), DI_OK);
    // The EXPECT above does not stop the test, so a failed creation must leave here before the
    // pointer is used.
    if (!made) {
      return nullptr;
    }
    // Stored before the setup calls, so the device is released even if one of them fails.
    devices.push_back(made);
    EXPECT_EQ(made->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(made->SetCooperativeLevel(hwnd, level), DI_OK);
    if (bufferSize) {
      EXPECT_EQ(setBufferSize(made, bufferSize), DI_OK);
    }
    return made;
  }

  IDirectInputDevice8W* keyboard(DWORD bufferSize = 8) {
    return device(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                  bufferSize);
  }

  IDirectInputDevice8W* mouse(DWORD bufferSize = 256) {
    return device(GUID_SysMouse, c_dfDIMouse2, DISCL_EXCLUSIVE | DISCL_FOREGROUND, bufferSize);
  }

  static HRESULT setBufferSize(IDirectInputDevice8W* target, DWORD size) {
    DIPROPDWORD property{};
    // DIPH_DEVICE addresses the device as a whole, which is why the object field is 0.
    property.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    property.dwData = size;
    return target->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
  }

  // Up to `count` buffered events, as one GetDeviceData call answers them.
  static std::vector<DIDEVICEOBJECTDATA> read(IDirectInputDevice8W* target, DWORD count,
                                              HRESULT expected = DI_OK) {
    std::vector<DIDEVICEOBJECTDATA> events(count);
    // Goes in as the room available and comes back as the number of events written, to which the
    // vector is then cut.
    DWORD got = count;
    EXPECT_EQ(target->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &got, 0), expected);
    events.resize(got);
    return events;
  }

  // Takes the event by value to stamp it with the fixture's window, so callers can leave the
  // window out.
  void inject(platform::backend::BackendEvent event) {
    event.window = platform::win32::windowIdOf(hwnd);
    backend->injectEvent(event);
  }
  void key(int scanCode, bool down) {
    inject({.kind = down ? Kind::KeyDown : Kind::KeyUp, .key = scanCode});
  }
  DWORD now() const { return GetTickCount(); }
  void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }

  platform::backend::NullBackend* backend = nullptr;
  // Starts at 1000 seconds and moves on only through advance(), so time stamps can be compared
  // exactly.
  platform::win32::ManualClock clock{std::chrono::seconds(1000)};
  HWND hwnd = nullptr;
  IDirectInput8W* input = nullptr;
  std::vector<IDirectInputDevice8W*> devices;
};

}  // namespace dinput8_test
