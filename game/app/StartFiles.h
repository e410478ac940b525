#pragma once
// Reading the data files of the game's start.

#include <functional>
#include <string>

namespace Zelvo {
class TextureSizeLimits;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

// Reads a data file and hands its root to `reader`, an empty one when the
// file could not be read (with a log line): every reader takes that as
// "nothing to add".
void readStartFile(const std::wstring& path, const std::function<void(Zelvo::XMLNode&)>& reader);

// No texture of the start is limited in size.
const Zelvo::TextureSizeLimits& anyTextureSize();

}  // namespace TimeManagement
