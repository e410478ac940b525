/*
 * Gives the fuzzer's bytes to fuzz::keyboardLayouts, with no setup first.
 */
#include <fuzz/KeyboardLayoutsFuzz.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::keyboardLayouts(data, size);
  return 0;
}
