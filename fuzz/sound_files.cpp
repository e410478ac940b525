/*
 * Passes the fuzzer's bytes and their count on to fuzz::soundFiles.
 */
#include <fuzz/SoundFilesFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::soundFiles(data, size);
  return 0;
}
