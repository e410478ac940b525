/*
 * Feeds one fuzzer input to fuzz::spawnFile without building a world.
 */
#include <fuzz/SpawnFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::spawnFile(data, size);
  return 0;
}
