#pragma once
// GDI's private fonts: font files handed over as bytes and usable by face
// name in this process only, plus the values of a font request.
//
//   DWORD count = 0;
//   HANDLE fonts = AddFontMemResourceEx(bytes, size, nullptr, &count);
//   delete[] bytes;                     // the table keeps a copy of its own
//   ... D3DXCreateFontW(..., L"Family in those bytes", &font) ...
//   RemoveFontMemResourceEx(fonts);
//
// The table copies the bytes, because the program frees its buffer at once
// while fonts made from the faces read the bytes for as long as they live.
// Those fonts share the copy, so removing a resource only stops new fonts
// from finding its faces. Faces are read with FreeType: every face of a
// TrueType or OpenType file or collection counts as one font.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <platform/win32/WinTypes.h>

// Font request values, as D3DXCreateFontW takes them.
constexpr DWORD FW_DONTCARE = 0;
constexpr DWORD FW_NORMAL = 400;
constexpr DWORD FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;
constexpr int LF_FACESIZE = 32;

// Registers the fonts in `size` bytes at `fontBytes` for this process. The
// handle of the registration and, in *fontCount, the number of faces; null
// and 0 when the bytes hold no font or an argument is missing. `reserved`
// must be null.
HANDLE AddFontMemResourceEx(LPVOID fontBytes, DWORD size, LPVOID reserved, DWORD* fontCount);
// Ends a registration; FALSE for a handle that is not registered.
BOOL RemoveFontMemResourceEx(HANDLE resource);

namespace platform::win32 {

// One face of a registered resource.
struct PrivateFontFace {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the table's copy of the file
  long faceIndex = 0;                                      // within the file
  std::vector<std::wstring> families;                      // every family name the face gives
  int weight = 400;                                        // 100 to 900
  bool italic = false;
};

// The faces of the resources registered now, oldest registration first.
std::vector<PrivateFontFace> privateFontFaces();

}  // namespace platform::win32
