/*
 * Runs fuzz::imageFiles on one 64 by 48 headless device, kept between inputs.
 */
#include <fuzz/ImageFilesFuzz.h>
#include <platform/HeadlessDevice.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static IDirect3DDevice9* device = platform::createHeadlessDevice(64, 48);
  fuzz::imageFiles(device, data, size);
  return 0;
}
