// xactpack: makes the sound engine's files from a description. Usage below.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <tools/xactpack/XactPack.h>

namespace {

namespace fs = std::filesystem;

void printUsage(std::ostream& out) {
  out << "Usage: xactpack <description> <output folder>\n"
         "\n"
         "Makes the global settings, wave banks and sound banks that the description\n"
         "names, from the WAV files it names (paths relative to the description),\n"
         "into the output folder (paths as the description names them).\n"
         "See tools/xactpack/README.md for the description's lines.\n"
         "\n"
         "Exit status: 0 made, 1 failed (reason on standard error), 2 wrong usage.\n";
}

// A file that cannot be opened gives nothing, while an empty one gives an empty vector. Binary
// mode keeps the bytes free of newline translation.
std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::error_code ignored;
  // A failure here needs no handling of its own: without the folder the file does not open, the
  // write does nothing and the result below is false.
  fs::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out errors in buffered bytes, which the destructor would
  // swallow.
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    printUsage(std::cout);
    return 0;
  }
  if (argc != 3) {
    printUsage(std::cerr);
    return 2;
  }
  const fs::path description = argv[1];
  const fs::path output = argv[2];
  const auto text = readBytes(description);
  if (!text) {
    std::cerr << "xactpack: cannot read " << description << "\n";
    return 1;
  }
  const fs::path base = description.parent_path();
  std::string error;
  // The view points into text, which must stay alive during the call. Wave paths are joined to the
  // description's folder; an absolute path replaces it.
  const auto files = xactpack::pack(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
      [&](const std::string& path) { return readBytes(base / path); }, error);
  if (!files) {
    std::cerr << "xactpack: " << description.string() << ": " << error << "\n";
    return 1;
  }
  // Writing starts only after the whole description was accepted, so a wrong one leaves the output
  // folder untouched. A failed write stops the loop, but files written before it remain.
  for (const xactpack::OutputFile& file : *files) {
    if (!writeBytes(output / file.path, file.bytes)) {
      std::cerr << "xactpack: cannot write " << (output / file.path).string() << "\n";
      return 1;
    }
  }
  return 0;
}
