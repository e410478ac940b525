/*
 * Translates between pixel formats and their names by linear search in one table that serves both
 * directions. Reading tries the prefixed name, then the bare name, then a number; writing puts the
 * prefix in front of the table's name.
 */
#include "graphics/FormatNames.h"

#include <array>
#include <string_view>

#include <platform/crt/NumberText.h>

namespace Zelvo {
namespace {

// One table row; the name is stored without the prefix, which both functions handle separately.
struct FormatName {
  std::wstring_view name;
  D3DFORMAT format;
};

// The formats that textures, depth buffers and the display use by name.
// Other formats are stored as numbers, which reading accepts as well.
constexpr std::array<FormatName, 27> kFormatNames{{
    {L"UNKNOWN", D3DFMT_UNKNOWN},
    {L"R5G6B5", D3DFMT_R5G6B5},
    {L"A4R4G4B4", D3DFMT_A4R4G4B4},
    {L"A8R8G8B8", D3DFMT_A8R8G8B8},
    {L"X8R8G8B8", D3DFMT_X8R8G8B8},
    {L"A8", D3DFMT_A8},
    {L"L8", D3DFMT_L8},
    {L"A16B16G16R16", D3DFMT_A16B16G16R16},
    {L"A8L8", D3DFMT_A8L8},
    {L"DXT1", D3DFMT_DXT1},
    {L"DXT2", D3DFMT_DXT2},
    {L"DXT3", D3DFMT_DXT3},
    {L"DXT4", D3DFMT_DXT4},
    {L"DXT5", D3DFMT_DXT5},
    {L"D16_LOCKABLE", D3DFMT_D16_LOCKABLE},
    {L"D32", D3DFMT_D32},
    {L"D24S8", D3DFMT_D24S8},
    {L"D24X8", D3DFMT_D24X8},
    {L"D16", D3DFMT_D16},
    {L"D32F_LOCKABLE", D3DFMT_D32F_LOCKABLE},
    {L"L16", D3DFMT_L16},
    {L"R16F", D3DFMT_R16F},
    {L"A16B16G16R16F", D3DFMT_A16B16G16R16F},
    {L"R32F", D3DFMT_R32F},
    {L"A32B32G32R32F", D3DFMT_A32B32G32R32F},
    {L"INDEX16", D3DFMT_INDEX16},
    {L"INDEX32", D3DFMT_INDEX32},
}};

constexpr std::wstring_view kPrefix = L"D3DFMT_";

}  // namespace

D3DFORMAT getFormatFromString(const std::wstring& text) {
  const std::wstring_view view(text);
  // substr stops at the end of the text, so a text shorter than the prefix simply does not match.
  const bool prefixed = view.substr(0, kPrefix.size()) == kPrefix;
  for (const FormatName& entry : kFormatNames) {
    // "D3DFMT_A8" leaves "A8" after the seven characters of the prefix. The whole rest must match,
    // so "A8" is not taken for "A8L8".
    if (prefixed && view.substr(kPrefix.size()) == entry.name) {
      return entry.format;
    }
  }
  for (const FormatName& entry : kFormatNames) {
    if (view == entry.name) {
      return entry.format;
    }
  }
  // No name in the table starts with a digit, so a number cannot be mistaken for one: "21" arrives
  // here and becomes D3DFMT_A8R8G8B8.
  return static_cast<D3DFORMAT>(static_cast<DWORD>(platform::crt::parseInt32(view)));
}

std::wstring getFormatString(D3DFORMAT format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) {
      return std::wstring(kPrefix) + std::wstring(entry.name);
    }
  }
  return std::wstring(kPrefix) + L"UNKNOWN";
}

}  // namespace Zelvo
