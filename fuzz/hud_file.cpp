/*
 * Forwards one fuzzer input, with its size, to fuzz::hudFile.
 */
#include <fuzz/HudFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::hudFile(data, size);
  return 0;
}
