#pragma once
// The fuzz inputs of one target kept in the repository: the seeds and the
// inputs that once crashed. Unit tests run them without the fuzzer, so that
// a fixed crash stays fixed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

inline void runKeptFuzzInputs(const std::string& target,
                              void (*run)(const std::uint8_t*, std::size_t)) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(ZELVO_SOURCE_DIR) / "fuzz" / kind / target;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file()) {
        files.push_back(it->path());
      }
    }
  }
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace testing_support
