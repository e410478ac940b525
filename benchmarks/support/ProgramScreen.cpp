/*
 * Starts the device that ProgramDevice shares and opens a scene on it that the destructor ends, so
 * benchmarks clear and draw without opening their own. A failed start is kept as text in fault_
 * instead of being thrown, and no scene is begun then.
 */
#include "benchmarks/support/ProgramScreen.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <core/Retained.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>

namespace benchmark_support {

ProgramScreen::ProgramScreen() {
  Zelvo::shading::registerSceneRoutines();
  graphics_test::engine();
  platform_.backend().setDisplayModes({{kWidth, kHeight, 60, 32}});
  platform_.backend().setUsableArea({0, 0, 1920, 1200});
  auto& params = graphics_test::ProgramDevice::params();
  // Replaces the whole shared parameter set, so the display mode has to be set after it and both
  // before init().
  params = Zelvo::D3DInitParams(&window_);
  params.displayMode = D3DDISPLAYMODE{kWidth, kHeight, 60, D3DFMT_X8R8G8B8};
  if (!d3d().init(params)) {
    fault_ = "the device did not start";
    return;
  }
  device()->BeginScene();
}

ProgramScreen::~ProgramScreen() {
  // There may be no device after a failed start; detaching happens either way.
  if (device()) {
    device()->EndScene();
  }
  graphics_test::ProgramDevice::detach();
}

Zelvo::D3DInterface& ProgramScreen::d3d() {
  return graphics_test::ProgramDevice::d3d();
}

IDirect3DDevice9* ProgramScreen::device() {
  return d3d().getDevice();
}

void ProgramScreen::copyFile(const std::string& folder, const char* path) {
  // Binary, so that textures arrive byte for byte.
  std::ifstream in(folder + "/" + path, std::ios::binary);
  writeFile(path,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void ProgramScreen::writeFile(const char* path, const std::string& text) {
  platform_.folder().write(path, text);
}

void ProgramScreen::clear(D3DCOLOR colour) const {
  // Depth 1.0 is the far end of the range, so whatever is drawn first passes a less-or-equal test.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

void ProgramScreen::finish() const {
  Zelvo::Retained<IDirect3DSurface9> target;
  D3DLOCKED_RECT locked{};
  // Each step runs only if the one before succeeded, so a lock is released only when it was taken.
  // The volatile read keeps the compiler from dropping the access.
  if (SUCCEEDED(device()->GetRenderTarget(0, target.out())) &&
      SUCCEEDED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    benchmark::DoNotOptimize(*static_cast<volatile std::uint32_t*>(locked.pBits));
    target->UnlockRect();
  }
}

}  // namespace benchmark_support
