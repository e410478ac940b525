/*
 * Runs fuzz::worldCommands with the input on fuzzWorld's world; a null world skips it.
 */
#include <fuzz/FuzzWorld.h>
#include <fuzz/WorldCommandsFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::World* world = fuzz::fuzzWorld()) {
    fuzz::worldCommands(*world, data, size);
  }
  return 0;
}
