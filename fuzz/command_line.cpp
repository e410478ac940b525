/*
 * Passes libFuzzer's bytes straight to commandLine, starting no device first.
 */
#include <fuzz/CommandLineFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::commandLine(data, size);
  return 0;
}
