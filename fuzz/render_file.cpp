/*
 * Calls fuzz::renderFile directly on the input, without starting a device.
 */
#include <fuzz/RenderFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::renderFile(data, size);
  return 0;
}
