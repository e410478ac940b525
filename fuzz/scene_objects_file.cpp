/*
 * Hands one block of fuzzer bytes to fuzz::sceneObjectsFile, then returns 0.
 */
#include <fuzz/SceneObjectsFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::sceneObjectsFile(data, size);
  return 0;
}
