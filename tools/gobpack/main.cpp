// gobpack: packs a folder into a GOB archive. Usage text below.

#include <iostream>
#include <string_view>

#include <tools/gobpack/GobPack.h>

namespace {

// The stream is a parameter because the same text goes to standard output with status 0 when help
// is asked for, and to standard error with status 2 after wrong usage.
void printUsage(std::ostream& out) {
  out << "Usage: gobpack [--raw] <folder> <archive.gob>\n"
         "\n"
         "Packs every regular file below <folder> into the GOB archive <archive.gob>.\n"
         "Entries are named by their path relative to <folder>, with backslashes\n"
         "(data\\FX\\effecte.fxf), in the Windows-1252 code page, sorted by name.\n"
         "\n"
         "Node files are converted: a file with one of the extensions\n"
         " ";
  // The list comes from the array in GobPack.h, so an extension added there shows up here without
  // editing the text.
  for (const char* extension : gobpack::kNodeFileExtensions) {
    out << ' ' << extension;
  }
  out << "\n"
         "(any letter case) that is valid UTF-8 and does not start with FF FE is\n"
         "stored as UTF-16LE with an FF FE mark (a UTF-8 mark EF BB BF is dropped),\n"
         "because the game reads a file without that mark as one character per\n"
         "byte. Every other file is stored byte for byte.\n"
         "\n"
         "  --raw    store node files byte for byte too\n"
         "  --help   this text\n"
         "\n"
         "Exit status: 0 packed, 1 failed (reasons on standard error), 2 wrong usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool convert = true;
  const char* paths[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Arguments are judged from left to right, so help wins only if nothing before it was wrong:
    // "--help x" returns 0, but "a b c --help" stops at c and returns 2.
    if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (arg == "--raw") {
      convert = false;
    } else if (arg.starts_with("-") || count == 2) {
      // An unknown option or a third path ends here. The count test also keeps paths[count++]
      // inside its two elements.
      printUsage(std::cerr);
      return 2;
    } else {
      paths[count++] = argv[i];
    }
  }
  if (count != 2) {
    printUsage(std::cerr);
    return 2;
  }
  gobpack::PackReport report;
  if (!gobpack::packFolder(paths[0], paths[1], convert, report)) {
    for (const std::string& error : report.errors) {
      std::cerr << "gobpack: " << error << '\n';
    }
    return 1;
  }
  std::cout << "gobpack: " << report.files << " files (" << report.converted
            << " node files converted to UTF-16) -> " << paths[1] << '\n';
  return 0;
}
