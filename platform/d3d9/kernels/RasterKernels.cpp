/*
 * Decides which set of raster kernels the process draws with and remembers the decision. A choice
 * made by name takes precedence; without one, the environment variable decides, and failing that
 * the widest set the processor runs. The instruction set is cached separately from the table
 * pointer, so any change of choice has to update both.
 */
#include "platform/d3d9/kernels/RasterKernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include <platform/backend/PlatformLog.h>

namespace platform::d3d9 {
namespace {

// Tries the sets from widest to narrowest, once per process. The baseline always exists, so the
// result is never null.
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

// The kernels the environment chose when the process started.
const RasterKernels& fromEnvironment() {
  // The variable is read on first use only, so later changes to it have no effect and a bad value
  // is logged once from here. This local is distinct from the atomic of the same name below.
  static const RasterKernels& chosen = kernelsForSetting(std::getenv(kRasterKernelsVariable));
  return chosen;
}

// Null means that no set was chosen by name.
std::atomic<const RasterKernels*> chosen{nullptr};

// The instruction set of the kernels in use, kept beside the choice: the
// rasterizer's and the shading routines' loops ask for it at every run, so
// it is one load once known. -1 until then.
constexpr int kIsaUnknown = -1;
std::atomic<int> isaInUse{kIsaUnknown};

// Tables are told apart by address. Anything that is neither the baseline nor the AVX2 table
// counts as AVX-512, so a further set would need its own test here.
KernelIsa isaOf(const RasterKernels& kernels) {
  if (&kernels == &baselineKernels()) {
    return KernelIsa::Sse2;
  }
  return &kernels == avx2Kernels() ? KernelIsa::Avx2 : KernelIsa::Avx512;
}

}  // namespace

const RasterKernels& kernelsForSetting(const char* value) {
  if (!value || !*value) {
    return *widest();
  }
  // The two arrays run in parallel. Sets that cannot run stay in as null, which lets a known name
  // be told from an unknown one in the log.
  const RasterKernels* known[] = {&baselineKernels(), avx2Kernels(), avx512Kernels()};
  const char* const names[] = {"sse2", "avx2", "avx512"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (std::strcmp(names[i], value) != 0) {
      continue;
    }
    if (known[i]) {
      return *known[i];
    }
    backend::logLine(std::string(kRasterKernelsVariable) + "=" + value +
                     ": this processor cannot run the " + value + " kernels; drawing with " +
                     widest()->name);
    return *widest();
  }
  backend::logLine(std::string(kRasterKernelsVariable) + "=" + value +
                   " names no kernels (sse2, avx2 or avx512); drawing with " + widest()->name);
  return *widest();
}

std::vector<const RasterKernels*> runnableKernels() {
  std::vector<const RasterKernels*> sets = {&baselineKernels()};
  for (const RasterKernels* k : {avx2Kernels(), avx512Kernels()}) {
    if (k) {
      sets.push_back(k);
    }
  }
  return sets;
}

const RasterKernels& rasterKernels() {
  const RasterKernels* k = chosen.load(std::memory_order_relaxed);
  return k ? *k : fromEnvironment();
}

bool chooseRasterKernels(const char* name) {
  if (!name || !*name) {
    chosen.store(nullptr, std::memory_order_relaxed);
    // Without this reset, rasterKernelIsa would go on reporting the set that was just dropped.
    isaInUse.store(kIsaUnknown, std::memory_order_relaxed);
    return true;
  }
  // Only runnable sets are searched, so an unknown name and one the processor lacks both reach the
  // end with nothing stored.
  for (const RasterKernels* k : runnableKernels()) {
    if (std::strcmp(k->name, name) == 0) {
      chosen.store(k, std::memory_order_relaxed);
      isaInUse.store(static_cast<int>(isaOf(*k)), std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

KernelIsa rasterKernelIsa() {
  int isa = isaInUse.load(std::memory_order_relaxed);
  if (isa == kIsaUnknown) {
    // Asking for the kernels here may trigger the first reading of the environment; later calls
    // use the cached value until the choice is reset.
    isa = static_cast<int>(isaOf(rasterKernels()));
    isaInUse.store(isa, std::memory_order_relaxed);
  }
  return static_cast<KernelIsa>(isa);
}

bool hasAvx2() {
  return rasterKernelIsa() != KernelIsa::Sse2;
}

}  // namespace platform::d3d9
