/*
 * Passes one fuzzer input to fuzz::eventsFile; 0 reports normal completion.
 */
#include <fuzz/EventsFileFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::eventsFile(data, size);
  return 0;
}
