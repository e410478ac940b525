/*
 * Feeds cameraFile from libFuzzer, but only once startFuzzDevice succeeds.
 */
#include <fuzz/CameraFileFuzz.h>
#include <fuzz/FuzzDevice.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::cameraFile(data, size);
  }
  return 0;
}
