#pragma once
// Which font file a face name of a font request stands for.
//
// A request names a family the way Windows programs do ("Arial", "Courier
// New", or the family of a font file the program registered itself). The
// name is looked for, ignoring case, first among the private fonts
// registered with AddFontMemResourceEx (platform/win32/Gdi.h), then among
// the installed fonts through fontconfig. Windows' common faces are rarely
// installed on Linux, so a name of that kind is tried as itself and then as
// the installed families drawn to the same metrics (Liberation, the Croscore
// fonts, Carlito, ...), so that texts measure as they did on Windows; as a
// last resort "Arial" also takes DejaVu Sans, which every Debian system has.
// A name that none of this finds is not found: fontconfig's own guesses,
// which would answer any name with some font, are not taken.
//
// Of the faces of the family, the one nearest to the weight (100 to 900, 0
// counts as 400) and slant is taken; a bold or italic request that the
// family cannot serve is drawn emboldened or slanted.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3dx9 {

struct FontFaceSource {
  std::wstring family;  // the name that answered, spelt as asked
  // A private font: the registered bytes, shared with the registration.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::string path;  // an installed font: its file, UTF-8
  long faceIndex = 0;
  bool embolden = false;
  bool slant = false;

  bool isPrivate() const { return bytes != nullptr; }
};

// False, with `out` untouched, when no private or installed face answers
// to the name.
bool resolveFontFace(std::wstring_view faceName, int weight, bool italic, FontFaceSource& out);

// Equal names for font matching: the case of A-Z and of the Latin-1
// letters is ignored.
bool sameFaceName(std::wstring_view a, std::wstring_view b);

}  // namespace platform::d3dx9
