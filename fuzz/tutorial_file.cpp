/*
 * Feeds fuzz::tutorialFile when the fuzz device starts; otherwise the input does nothing.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/TutorialFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::tutorialFile(data, size);
  }
  return 0;
}
