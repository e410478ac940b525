#include <core/ZelvoEngine.h>
#include <fuzz/SoundsFileFuzz.h>
#include <platform/backend/null/NullBackend.h>

// The null backend without an audio device, and the engine whose activation
// the sound interface follows; made before the first input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::backend::installNullBackend().setAudioAvailable(false);
  Zelvo::ZelvoEngine::getInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::soundsFile(data, size);
  return 0;
}
