/*
 * Hands one fuzzer input to fuzz::wishFile and then returns 0.
 */
#include <fuzz/WishFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::wishFile(data, size);
  return 0;
}
