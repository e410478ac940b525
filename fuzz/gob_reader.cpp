/*
 * Hands the raw fuzzer bytes to fuzz::gobReader and returns 0.
 */
#include <fuzz/GOBReaderFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::gobReader(data, size);
  return 0;
}
