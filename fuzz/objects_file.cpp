/*
 * Passes the fuzzer's bytes unchanged to fuzz::objectsFile and returns 0.
 */
#include <fuzz/ObjectsFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::objectsFile(data, size);
  return 0;
}
