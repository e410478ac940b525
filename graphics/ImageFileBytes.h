#pragma once
// The whole of a texture's image file, read through the file layer for the
// Direct3DX loaders that take an image from memory, with the log lines the
// texture classes write when that fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Zelvo {

class GOBManager;
class TextureLog;
class XMLNode;

struct ImageFileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  int size = 0;
};

// `path` through the default search order of `files`. `fileName` becomes
// the path the file was found by. Logs " File not loaded" or " cant get
// FileData".
bool readImageFile(TextureLog& log, GOBManager& files, const std::wstring& path,
                   std::wstring& fileName, ImageFileBytes& bytes);

// The file of a definition's "FILE" child (its "FILENAME", searched through
// its "GOBORDER"). False without a line when there is no "FILE"; otherwise
// `fileName` becomes its path and a failure logs `prefix` followed by
// " File not loaded" or " cant get FileData".
bool readDefinitionFile(TextureLog& log, const XMLNode& definition, std::wstring_view prefix,
                        std::wstring& fileName, ImageFileBytes& bytes);

}  // namespace Zelvo
