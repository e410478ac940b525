/*
 * Runs fuzz::sideFile on the input against fuzzWorld's world, if there is one.
 */
#include <fuzz/FuzzWorld.h>
#include <fuzz/WorldFilesFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::World* world = fuzz::fuzzWorld()) {
    fuzz::sideFile(*world, data, size);
  }
  return 0;
}
