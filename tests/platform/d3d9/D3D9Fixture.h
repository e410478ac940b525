/*
 * Gives Direct3D 9 tests their common start and end. SetUp resets the platform before it makes the
 * window and factory, but leaves the device null; a test calls makeDevice, or createDevice with
 * changed parameters, before it draws or reads back. TearDown releases what the fixture holds and
 * resets the platform again for the next test.
 */
#pragma once
// A fresh null backend and window system per test, a window to present
// into, the factory and a helper that makes a small windowed device.

#include <gtest/gtest.h>

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>

namespace d3d9_test {

inline LRESULT quietProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class D3D9Test : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &platform::resetForTests();
    window = makeWindow(320, 240);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
  }

  void TearDown() override {
    // Release returns the references left, so anything but 0 means the test kept one. A test that
    // made no device skips this.
    if (device) {
      EXPECT_EQ(device->Release(), 0u) << "something still holds the device";
    }
    d3d->Release();
    platform::resetForTests();
  }

  HWND makeWindow(int width, int height) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = quietProcedure;
    windowClass.lpszClassName = L"D3D9TEST";
    // A second window in one test registers the same name again; the result is ignored because the
    // class then already exists.
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, L"D3D9TEST", L"Test", WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
  }

  // Windowed, 64 x 48 X8R8G8B8, discard, automatic D24S8 depth buffer.
  D3DPRESENT_PARAMETERS defaultParameters() const {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
  }

  // The parameters are passed by reference because CreateDevice may write back the values it
  // settled on. The new device goes into the member, which TearDown releases.
  HRESULT createDevice(D3DPRESENT_PARAMETERS& pp,
                       DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                     D3DCREATE_MULTITHREADED) {
    return d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, flags, &pp, &device);
  }

  void makeDevice() {
    D3DPRESENT_PARAMETERS pp = defaultParameters();
    ASSERT_EQ(createDevice(pp), D3D_OK);
  }

  // Reads one surface into system memory and hands back its locked bytes.
  std::vector<std::uint8_t> readTarget(IDirect3DSurface9* target) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format, so both come
    // from the target's description.
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                  D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
    // Whole rows of Pitch bytes are copied, including any padding, so a caller must step by the
    // pitch. The copy has to happen before UnlockRect, after which pBits is no longer valid.
    std::vector<std::uint8_t> out(bytes,
                                  bytes + static_cast<std::size_t>(locked.Pitch) * desc.Height);
    copy->UnlockRect();
    copy->Release();
    return out;
  }

  // Refers to the backend that resetForTests returned and is not released here.
  platform::backend::NullBackend* backend = nullptr;
  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};

}  // namespace d3d9_test
