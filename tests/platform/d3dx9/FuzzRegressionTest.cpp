#include <gtest/gtest.h>

#include <fuzz/ImageFilesFuzz.h>
#include <tests/platform/d3d9/D3D9Fixture.h>
#include <tests/support/FuzzInputs.h>

namespace {

class ImageFilesFuzzRegression : public d3d9_test::D3D9Test {
 protected:
  static void run(const std::uint8_t* data, std::size_t size) {
    fuzz::imageFiles(current, data, size);
  }
  static inline IDirect3DDevice9* current = nullptr;
};

// Every texture made from an input is released again: the fixture checks
// that nothing holds the device at the end.
TEST_F(ImageFilesFuzzRegression, InputsRunCleanly) {
  makeDevice();
  current = device;
  testing_support::runKeptFuzzInputs("image_files", run);
  current = nullptr;
}

}  // namespace
