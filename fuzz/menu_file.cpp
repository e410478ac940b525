/*
 * Feeds fuzz::menuFile once startFuzzDevice succeeds; otherwise the input is skipped.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/MenuFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::menuFile(data, size);
  }
  return 0;
}
