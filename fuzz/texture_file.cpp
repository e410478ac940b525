/*
 * Runs fuzz::textureFile on the input, but only after startFuzzDevice succeeds.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/TextureFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::textureFile(data, size);
  }
  return 0;
}
