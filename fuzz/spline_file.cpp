/*
 * Drives fuzz::splineFile with the fuzzer's bytes, one input per call.
 */
#include <fuzz/SplineFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::splineFile(data, size);
  return 0;
}
