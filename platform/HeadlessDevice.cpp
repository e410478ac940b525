/*
 * Sets up a Direct3D 9 device without a real display: it installs the null backend, registers a
 * window class, creates a window and then makes the device on it.
 */
#include "platform/HeadlessDevice.h"

#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>

namespace platform {

namespace {

LRESULT quietProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

IDirect3DDevice9* createHeadlessDevice(UINT width, UINT height) {
  // Installed before the window and device are made, so that both are created with the null
  // backend in place.
  backend::installNullBackend();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = quietProcedure;
  windowClass.lpszClassName = L"HEADLESS";
  // The result isn't checked: on a second call the class name is already registered, and the
  // window uses that earlier class.
  RegisterClassExW(&windowClass);
  HWND window =
      CreateWindowExW(0, L"HEADLESS", L"Headless", WS_VISIBLE, 0, 0, static_cast<int>(width),
                      static_cast<int>(height), nullptr, nullptr, nullptr, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = window;
  pp.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  // The null test comes first, so CreateDevice isn't called without a Direct3D object.
  if (!d3d || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device))) {
    return nullptr;
  }
  return device;
}

}  // namespace platform
