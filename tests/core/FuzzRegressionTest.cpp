#include <fuzz/GOBReaderFuzz.h>
#include <fuzz/XMLReaderFuzz.h>
#include <tests/core/WorkFolder.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fuzz inputs of one target kept in the repository: the seeds and the
// inputs that once crashed. They run without the fuzzer here, so that a
// fixed crash stays fixed.
std::vector<fs::path> keptInputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(ZELVO_SOURCE_DIR) / "fuzz" / kind / target;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file())
        files.push_back(it->path());
    }
  }
  return files;
}

void runAll(const std::string& target, void (*run)(const std::uint8_t*, std::size_t)) {
  testing_support::WorkFolder folder;
  const std::vector<fs::path> files = keptInputs(target);
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = testing_support::WorkFolder::read(file);
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

TEST(FuzzRegression, NodeFileReaderInputsRunCleanly) {
  runAll("xml_reader", fuzz::xmlReader);
}

TEST(FuzzRegression, ArchiveReaderInputsRunCleanly) {
  runAll("gob_reader", fuzz::gobReader);
}

}  // namespace
