#include <fuzz/ImageFilesFuzz.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/d3d9/D3D9.h>
#include <platform/win32/Windows.h>

namespace {

LRESULT quietProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One small windowed device on the null backend for the whole run.
IDirect3DDevice9* makeDevice() {
  platform::backend::installNullBackend();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = quietProcedure;
  windowClass.lpszClassName = L"FUZZ";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, L"FUZZ", L"Fuzz", WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr,
                                nullptr, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 48;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static IDirect3DDevice9* device = makeDevice();
  fuzz::imageFiles(device, data, size);
  return 0;
}
