/*
 * Forwards the fuzzer's bytes to fuzz::termFile and returns 0 afterwards.
 */
#include <fuzz/TermFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::termFile(data, size);
  return 0;
}
