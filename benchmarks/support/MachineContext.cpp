// Every benchmark program prints, above its figures, the processor it ran
// on and the rasterizer's kernels it drew with (ZELVO_RASTER_KERNELS
// chooses them), so that its figures can be repeated elsewhere.

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <platform/d3d9/kernels/RasterKernels.h>

namespace bench {
namespace {

// The first "model name" line of /proc/cpuinfo.
std::string processorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        return line.substr(line.find_first_not_of(' ', colon + 1));
      }
    }
  }
  return "unknown";
}

const bool kMachineNamed = [] {
  benchmark::AddCustomContext("processor", processorName());
  benchmark::AddCustomContext("raster_kernels", platform::d3d9::rasterKernels().name);
  return true;
}();

}  // namespace
}  // namespace bench
