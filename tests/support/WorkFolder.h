#pragma once
// A fresh working folder for one test, with a "logs" folder and the
// program's log files reopened there; everything is put back afterwards.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <core/LogModule.h>
#include <tests/support/ScratchDir.h>

namespace testing_support {

class WorkFolder {
 public:
  WorkFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::create_directory(scratch_ / "logs");
    std::filesystem::current_path(scratch_.path());
    Zelvo::reopenLogFiles();
  }
  ~WorkFolder() {
    std::filesystem::current_path(previous_);
    Zelvo::reopenLogFiles();
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return scratch_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return scratch_ / name; }

  // Writes a file below the folder, making its parent folders.
  void write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = scratch_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    write(relative, std::string(bytes.begin(), bytes.end()));
  }

  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A log file of the program, as written so far.
  std::string log(const std::string& name) const { return read(scratch_ / "logs" / name); }

 private:
  ScratchDir scratch_;
  std::filesystem::path previous_;
};

}  // namespace testing_support
