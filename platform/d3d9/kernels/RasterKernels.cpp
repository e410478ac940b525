#include "platform/d3d9/kernels/RasterKernels.h"

#include <atomic>
#include <cstring>

namespace platform::d3d9 {
namespace {

const RasterKernels* widest() {
  static const RasterKernels* const best = [] {
    if (const RasterKernels* k = avx512Kernels()) {
      return k;
    }
    if (const RasterKernels* k = avx2Kernels()) {
      return k;
    }
    return &baselineKernels();
  }();
  return best;
}

std::atomic<const RasterKernels*> chosen{nullptr};

}  // namespace

const RasterKernels& rasterKernels() {
  const RasterKernels* k = chosen.load(std::memory_order_relaxed);
  return k ? *k : *widest();
}

bool chooseRasterKernels(const char* name) {
  if (!name || !*name) {
    chosen.store(nullptr, std::memory_order_relaxed);
    return true;
  }
  const RasterKernels* candidates[] = {&baselineKernels(), avx2Kernels(), avx512Kernels()};
  for (const RasterKernels* k : candidates) {
    if (k && std::strcmp(k->name, name) == 0) {
      chosen.store(k, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

bool hasAvx2() {
  static const bool has = avx2Kernels() != nullptr;
  return has;
}

}  // namespace platform::d3d9
