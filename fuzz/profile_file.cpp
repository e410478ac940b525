/*
 * Sends one fuzzer input to fuzz::profileFile, with no device check.
 */
#include <fuzz/ProfileFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::profileFile(data, size);
  return 0;
}
