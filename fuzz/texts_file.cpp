/*
 * Gives one fuzzer input to fuzz::textsFile, with no setup beforehand.
 */
#include <fuzz/TextsFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::textsFile(data, size);
  return 0;
}
