/*
 * Passes one fuzzer input as raw bytes to fuzz::xmlReader.
 */
#include <fuzz/XMLReaderFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::xmlReader(data, size);
  return 0;
}
