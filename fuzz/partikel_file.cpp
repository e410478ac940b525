/*
 * Drives fuzz::partikelFile with one fuzzer input for each call.
 */
#include <fuzz/PartikelFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::partikelFile(data, size);
  return 0;
}
