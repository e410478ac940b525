/*
 * Feeds the input to fuzz::guiFile, skipping it without a device.
 */
#include <fuzz/FuzzDevice.h>
#include <fuzz/GuiFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::guiFile(data, size);
  }
  return 0;
}
