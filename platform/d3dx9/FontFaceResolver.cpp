#include "platform/d3dx9/FontFaceResolver.h"

#include <cstdlib>

#include <fontconfig/fontconfig.h>

#include <platform/win32/Gdi.h>
#include <platform/win32/Utf8.h>

namespace platform::d3dx9 {
namespace {

constexpr int kBoldFrom = 600;
// Choosing among the faces of a family: a wrong slant weighs more than any
// difference of weight.
constexpr int kSlantPenalty = 1000;

struct FaceAlias {
  const wchar_t* windowsFace;
  const wchar_t* installed[3];  // tried in this order; unused places null
};

// Windows faces and the installed families with the same metrics. DejaVu
// Sans is not one of them, but every Debian system has it, and "Arial" is
// the face a font falls back to.
const FaceAlias kAliases[] = {
    {L"Arial", {L"Liberation Sans", L"Arimo", L"DejaVu Sans"}},
    {L"Arial Narrow", {L"Liberation Sans Narrow"}},
    {L"Times New Roman", {L"Liberation Serif", L"Tinos"}},
    {L"Courier New", {L"Liberation Mono", L"Cousine"}},
    {L"Calibri", {L"Carlito"}},
    {L"Cambria", {L"Caladea"}},
    {L"Georgia", {L"Gelasio"}},
};

wchar_t foldCase(wchar_t c) {
  const bool asciiUpper = c >= L'A' && c <= L'Z';
  const bool latin1Upper = c >= 0xC0 && c <= 0xDE && c != 0xD7;
  return (asciiUpper || latin1Upper) ? static_cast<wchar_t>(c + 0x20) : c;
}

std::vector<std::wstring> candidatesFor(std::wstring_view faceName) {
  std::vector<std::wstring> names{std::wstring(faceName)};
  for (const FaceAlias& alias : kAliases) {
    if (sameFaceName(faceName, alias.windowsFace)) {
      for (const wchar_t* family : alias.installed) {
        if (family) {
          names.emplace_back(family);
        }
      }
      break;
    }
  }
  return names;
}

int normalWeight(int weight) {
  return weight <= 0 ? 400 : weight;
}

void setSynthesis(int wantedWeight, bool wantedItalic, int faceWeight, bool faceItalic,
                  FontFaceSource& out) {
  out.embolden = wantedWeight >= kBoldFrom && faceWeight < kBoldFrom;
  out.slant = wantedItalic && !faceItalic;
}

bool findPrivate(const std::wstring& family, int weight, bool italic, FontFaceSource& out) {
  const win32::PrivateFontFace* best = nullptr;
  int bestPenalty = 0;
  const std::vector<win32::PrivateFontFace> faces = win32::privateFontFaces();
  for (const win32::PrivateFontFace& face : faces) {
    bool named = false;
    for (const std::wstring& name : face.families) {
      named = named || sameFaceName(name, family);
    }
    if (!named) {
      continue;
    }
    const int penalty =
        std::abs(face.weight - weight) + (face.italic != italic ? kSlantPenalty : 0);
    if (!best || penalty < bestPenalty) {
      best = &face;
      bestPenalty = penalty;
    }
  }
  if (!best) {
    return false;
  }
  out = FontFaceSource{};
  out.family = family;
  out.bytes = best->bytes;
  out.faceIndex = best->faceIndex;
  setSynthesis(weight, italic, best->weight, best->italic, out);
  return true;
}

bool fontconfigReady() {
  static const bool ready = FcInit() == FcTrue;
  return ready;
}

// The match's family list holds `family` itself: fontconfig answers every
// request with its nearest font, which is a stranger for unknown names.
bool matchIsFamily(FcPattern* match, const std::wstring& family) {
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (sameFaceName(win32::fromUtf8(reinterpret_cast<const char*>(name)), family)) {
      return true;
    }
  }
  return false;
}

bool readMatch(FcPattern* match, const std::wstring& family, int weight, bool italic,
               FontFaceSource& out) {
  FcChar8* file = nullptr;
  FcBool outline = FcFalse;
  if (!matchIsFamily(match, family) ||
      FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetBool(match, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) {
    return false;
  }
  int index = 0;
  int fcWeight = FC_WEIGHT_REGULAR;
  int fcSlant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight);
  FcPatternGetInteger(match, FC_SLANT, 0, &fcSlant);
  out = FontFaceSource{};
  out.family = family;
  out.path = reinterpret_cast<const char*>(file);
  out.faceIndex = index;
  setSynthesis(weight, italic, FcWeightToOpenType(fcWeight), fcSlant != FC_SLANT_ROMAN, out);
  return true;
}

bool findInstalled(const std::wstring& family, int weight, bool italic, FontFaceSource& out) {
  if (!fontconfigReady()) {
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    return false;
  }
  const std::string utf8 = win32::toUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    return false;
  }
  const bool found = readMatch(match, family, weight, italic, out);
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool sameFaceName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) {
      return false;
    }
  }
  return true;
}

bool resolveFontFace(std::wstring_view faceName, int weight, bool italic, FontFaceSource& out) {
  if (faceName.empty()) {
    return false;
  }
  const int wanted = normalWeight(weight);
  for (const std::wstring& family : candidatesFor(faceName)) {
    if (findPrivate(family, wanted, italic, out) || findInstalled(family, wanted, italic, out)) {
      return true;
    }
  }
  return false;
}

}  // namespace platform::d3dx9

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes for good while it parses the system's
// configuration, once per process. That memory is not ours to free, so the
// leak checks of sanitizer builds pass over it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
