/*
 * Hands libFuzzer's input to counterFile; returning 0 reports an ordinary run.
 */
#include <fuzz/CounterFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::counterFile(data, size);
  return 0;
}
