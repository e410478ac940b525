/*
 * Sends the fuzzer's bytes straight to fuzz::timeTutorialsFile and returns 0.
 */
#include <fuzz/TimeTutorialsFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::timeTutorialsFile(data, size);
  return 0;
}
