#include <fuzz/EffectListFuzz.h>
#include <fuzz/FuzzDevice.h>
#include <graphics/Effect.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    // No cache files: each input builds its effects from the source alone.
    Zelvo::Effect::useCache = false;
    return fuzz::startFuzzDevice() && fuzz::saveListEffect();
  }();
  if (ready) {
    fuzz::effectList(data, size);
  }
  return 0;
}
