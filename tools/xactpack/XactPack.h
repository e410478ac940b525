#pragma once
// Making the sound engine's files (global settings, wave banks, sound banks)
// from WAV files and a small text description:
//
//   # a comment; blank lines are ignored
//   settings <file>
//   variable <name> <initial> <min> <max>
//   category <name> [<volume variable>]
//   wavebank <name> <file>
//   wave <name> <wav file>
//   soundbank <name> <file>
//   cue <name> <wave bank> <wave> [category=<name>] [loop=<count>|loop=forever]
//       [volume=<percent>] [release=<ms>]
//
// "variable" and "category" lines belong to the last "settings" line, "wave"
// lines to the last "wavebank", "cue" lines to the last "soundbank". Words
// are separated by blanks; numbers use '.' whatever the locale. A cue plays
// once at volume 100 with a release of 20 ms unless told otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xactpack {

struct OutputFile {
  std::string path;  // as the description names it
  std::vector<std::uint8_t> bytes;
};

// Gives the bytes of a WAV file named in the description, nothing when it
// cannot be read.
using ReadFile = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;

// The files the description makes, in the order it names them; nothing and
// `error` ("line <n>: <reason>") when it is wrong.
std::optional<std::vector<OutputFile>> pack(std::string_view description, const ReadFile& readFile,
                                            std::string& error);

}  // namespace xactpack
