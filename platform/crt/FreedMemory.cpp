#include "platform/crt/FreedMemory.h"

#include <malloc.h>

namespace platform::crt {

void keepFreedMemory() {
  constexpr int kLargestHeapBlock = 32 << 20;  // the most the allocator takes
  constexpr int kKeptFreeTop = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
}

}  // namespace platform::crt
