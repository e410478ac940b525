/*
 * Runs fuzz::gltfFile on the input only if startFuzzDevice succeeds.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/GltfFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::gltfFile(data, size);
  }
  return 0;
}
