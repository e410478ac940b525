#pragma once
// The software device the drawing benchmarks measure: headless (null
// backend), in a window that leaves every message to the default, with a
// small back buffer, as each benchmark draws into a target of its own.

#include <platform/backend/null/NullBackend.h>
#include <platform/d3d9/D3D9.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>

namespace benchmark_device {

inline LRESULT quietProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline IDirect3DDevice9* create() {
  platform::backend::installNullBackend();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = quietProcedure;
  windowClass.lpszClassName = L"BENCHMARK";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, L"BENCHMARK", L"Bench", WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 64;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = window;
  pp.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                    &pp, &device);
  return device;
}

}  // namespace benchmark_device
