/*
 * Entry point through which libFuzzer drives configFile, without a device check.
 */
#include <fuzz/ConfigFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::configFile(data, size);
  return 0;
}
