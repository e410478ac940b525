/*
 * Runs animationFile on libFuzzer's input, skipping it when no device starts.
 */
#include <fuzz/AnimationFileFuzz.h>
#include <fuzz/FuzzDevice.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::animationFile(data, size);
  }
  return 0;
}
