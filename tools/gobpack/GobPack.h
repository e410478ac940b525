#pragma once
// Packing a folder into a GOB archive (the game's "brevdata.gob").
//
// Every regular file below the folder becomes one entry, named by its path
// relative to the folder with backslashes between the components, in the
// ANSI code page; entries are sorted by name so that the same folder always
// gives the same archive.
//
// Node files are kept in the repository as UTF-8 text, but the game reads a
// file without the FF FE mark one byte per character. So a file with a
// node-file extension (kNodeFileExtensions) that is valid UTF-8 and does not
// start with FF FE is stored as UTF-16LE with an FF FE mark (a UTF-8 mark
// EF BB BF is dropped). Any other file, and a node file that is not valid
// UTF-8, is stored byte for byte.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <core/GOBWriter.h>

namespace gobpack {

inline constexpr const char* kNodeFileExtensions[] = {
    ".cfg", ".gui", ".mnu", ".lng", ".tex", ".ani", ".fnt", ".fxf", ".rp",  ".tut", ".snd",
    ".lay", ".obj", ".ev",  ".trm", ".par", ".rnd", ".spn", ".cnt", ".tgi", ".wsh", ".prf"};

// Whether the file's extension (in any letter case) is a node-file extension.
bool isNodeFileName(const std::filesystem::path& file);

// UTF-8 text as UTF-16LE with an FF FE mark; nothing when the bytes start
// with FF FE already or are not valid UTF-8.
std::optional<std::vector<std::uint8_t>> utf8ToNodeFile(std::span<const std::uint8_t> bytes);

struct PackReport {
  std::size_t files = 0;
  std::size_t converted = 0;
  std::vector<std::string> errors;
};

// The entries for every regular file below `folder` except `skip`. False
// when a name cannot be stored (characters outside the ANSI code page, 260
// bytes or more, two names that differ only in letter case) or a file
// cannot be read; the reasons are in `report.errors`.
bool collectFolder(const std::filesystem::path& folder, bool convertNodeFiles,
                   const std::filesystem::path& skip, std::vector<Zelvo::GOBWriterEntry>& entries,
                   PackReport& report);

// Packs `folder` into the archive file `archive`, replacing it only once
// the whole archive is written.
bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                bool convertNodeFiles, PackReport& report);

}  // namespace gobpack
