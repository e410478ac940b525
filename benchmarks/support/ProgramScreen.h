#pragma once
// The program's device at 1024 x 768 on a headless platform, for the
// benchmarks that draw through the engine's own objects: the device starts
// in a scene with the scene routines registered, the working folder takes
// the files a benchmark copies in from the source tree, and a frame is
// finished by reading a pixel back. The device is detached when the
// screen goes, so the objects drawing on it go first.

#include <string>

#include <core/Window.h>
#include <graphics/D3DInterface.h>
#include <tests/support/HeadlessPlatform.h>

namespace benchmark_support {

class ProgramScreen {
 public:
  static constexpr UINT kWidth = 1024;
  static constexpr UINT kHeight = 768;

  ProgramScreen();
  ProgramScreen(const ProgramScreen&) = delete;
  ProgramScreen& operator=(const ProgramScreen&) = delete;
  ~ProgramScreen();

  // Empty unless the device did not start.
  const std::string& fault() const { return fault_; }
  static Zelvo::D3DInterface& d3d();
  static IDirect3DDevice9* device();

  // Copies `path` under `folder` of the source tree (or of the build) to
  // the same path in the working folder.
  void copyFile(const std::string& folder, const char* path);
  // Writes `text` to `path` in the working folder.
  void writeFile(const char* path, const std::string& text);
  // Clears the target and the depth buffer.
  void clear(D3DCOLOR colour) const;
  // A pixel read back, so that the frame is finished.
  void finish() const;

 private:
  testing_support::HeadlessPlatform platform_;
  Zelvo::Window window_;
  std::string fault_;
};

}  // namespace benchmark_support
