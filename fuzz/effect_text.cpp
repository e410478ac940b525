/*
 * Runs effectText on D3DInterface's device, fetched only after startFuzzDevice reports success.
 */
#include <fuzz/EffectTextFuzz.h>
#include <fuzz/FuzzDevice.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::startFuzzDevice()) {
    fuzz::effectText(Zelvo::D3DInterface::getInstance()->getDevice(), data, size);
  }
  return 0;
}
