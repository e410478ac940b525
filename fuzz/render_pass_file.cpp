/*
 * Starts or checks the fuzz device, then runs fuzz::renderPassFile on the input.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/RenderPassFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::renderPassFile(data, size);
  }
  return 0;
}
