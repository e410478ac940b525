/*
 * Keeps a process-wide table of fonts registered from memory. AddFontMemResourceEx copies the
 * caller's bytes, has FreeType read the faces in them and files the result under a new number,
 * which serves as the handle. RemoveFontMemResourceEx takes that entry out again, and
 * privateFontFaces hands out a snapshot of all entries. The table is guarded by its mutex, while
 * the file bytes are shared by reference count and outlast their entry for as long as a face holds
 * them.
 */
#include "platform/win32/Gdi.h"

#include <ft2build.h>

#include <platform/win32/Utf8.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace platform::win32 {
namespace {

// A collection claiming more faces than this is not a font file we trust.
constexpr FT_Long kMaxFacesPerFile = 256;

struct Registration {
  std::uintptr_t id;
  std::vector<PrivateFontFace> faces;
};

// The mutex covers both other fields. Ids start at 1 because 0 would be a null handle, which means
// failure to the caller, and they count upwards, so a removed handle does not come to name a later
// registration.
struct FontTable {
  std::mutex mutex;
  std::uintptr_t nextId = 1;
  std::vector<Registration> registrations;
};

// Never destroyed: font resources are released by objects that may outlive
// every static of this file at program exit.
FontTable& table() {
  static FontTable* const instance = new FontTable;
  return *instance;
}

// Each readFaces call has a library object of its own, so calls on different threads share no
// FreeType state and parsing needs no lock. Faces must be released before it goes.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
    }
  }
  ~FreeTypeLibrary() {
    if (library_) {
      FT_Done_FreeType(library_);
    }
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// The name table stores Windows names as big-endian UTF-16.
std::wstring fromUtf16BigEndian(const FT_Byte* bytes, FT_UInt length) {
  std::wstring text;
  // Two bytes make one unit, high byte first: 0x00 0x41 gives 'A'. An odd byte at the end is
  // ignored.
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    text.push_back(static_cast<wchar_t>(bytes[i] << 8 | bytes[i + 1]));
  }
  return text;
}

// Fonts often repeat a family name for several languages; empty names and repeats are dropped, and
// the first occurrence keeps its place.
void addName(std::vector<std::wstring>& names, std::wstring name) {
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(std::move(name));
  }
}

// The family names GDI would match: FreeType's own, then every Windows
// family and typographic family name in any language.
std::vector<std::wstring> familyNames(FT_Face face) {
  std::vector<std::wstring> names;
  if (face->family_name) {
    addName(names, fromUtf8(face->family_name));
  }
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name{};
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.platform_id != TT_PLATFORM_MICROSOFT) {
      continue;
    }
    if (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_UCS_4) {
      continue;
    }
    if (name.name_id == TT_NAME_ID_FONT_FAMILY || name.name_id == TT_NAME_ID_TYPOGRAPHIC_FAMILY) {
      addName(names, fromUtf16BigEndian(name.string, name.string_len));
    }
  }
  return names;
}

// The OS/2 table gives the finer value, such as 300 or 600. When it is absent or its weight lies
// outside 1 to 1000, the bold flag decides between 700 and 400.
int weightOf(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
    return os2->usWeightClass;
  }
  return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// The faces in `bytes`; empty when they hold no font FreeType can read.
std::vector<PrivateFontFace> readFaces(
    const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
  std::vector<PrivateFontFace> faces;
  FreeTypeLibrary library;
  if (!library.get()) {
    return faces;
  }
  FT_Face face = nullptr;
  const auto size = static_cast<FT_Long>(bytes->size());
  // With index -1 FreeType checks the format and fills in num_faces without loading a particular
  // face. That face is released before the loop reuses the variable.
  if (FT_New_Memory_Face(library.get(), bytes->data(), size, -1, &face) != 0) {
    return faces;
  }
  const FT_Long count = std::min(face->num_faces, kMaxFacesPerFile);
  FT_Done_Face(face);
  for (FT_Long index = 0; index < count; ++index) {
    if (FT_New_Memory_Face(library.get(), bytes->data(), size, index, &face) != 0) {
      // One unreadable face does not spoil the others in a collection.
      continue;
    }
    PrivateFontFace entry;
    entry.bytes = bytes;
    entry.faceIndex = index;
    entry.families = familyNames(face);
    entry.weight = weightOf(face);
    entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FT_Done_Face(face);
    // A face without a family name could not be found by name, so it is left out and does not
    // count in *fontCount.
    if (!entry.families.empty()) {
      faces.push_back(std::move(entry));
    }
  }
  return faces;
}

}  // namespace

std::vector<PrivateFontFace> privateFontFaces() {
  FontTable& fonts = table();
  // The caller gets copies, so it can work through them after the lock is released and even after
  // a registration has been removed.
  std::lock_guard<std::mutex> lock(fonts.mutex);
  std::vector<PrivateFontFace> faces;
  for (const Registration& registration : fonts.registrations) {
    faces.insert(faces.end(), registration.faces.begin(), registration.faces.end());
  }
  return faces;
}

}  // namespace platform::win32

HANDLE AddFontMemResourceEx(LPVOID fontBytes, DWORD size, LPVOID reserved, DWORD* fontCount) {
  // Set before the checks, so that every failing return leaves 0 behind.
  if (fontCount) {
    *fontCount = 0;
  }
  if (!fontBytes || size == 0 || reserved || !fontCount) {
    return nullptr;
  }
  const auto* first = static_cast<const std::uint8_t*>(fontBytes);
  // Copying and parsing happen before the lock is taken, so a large font does not hold up other
  // threads that use the table.
  auto copy = std::make_shared<const std::vector<std::uint8_t>>(first, first + size);
  std::vector<platform::win32::PrivateFontFace> faces = platform::win32::readFaces(copy);
  if (faces.empty()) {
    return nullptr;
  }
  *fontCount = static_cast<DWORD>(faces.size());
  platform::win32::FontTable& fonts = platform::win32::table();
  std::lock_guard<std::mutex> lock(fonts.mutex);
  const std::uintptr_t id = fonts.nextId++;
  fonts.registrations.push_back({id, std::move(faces)});
  return reinterpret_cast<HANDLE>(id);
}

BOOL RemoveFontMemResourceEx(HANDLE resource) {
  platform::win32::FontTable& fonts = platform::win32::table();
  std::lock_guard<std::mutex> lock(fonts.mutex);
  // The handle is a number and is not dereferenced; an unknown or already removed one simply finds
  // no entry.
  const auto id = reinterpret_cast<std::uintptr_t>(resource);
  const auto found =
      std::find_if(fonts.registrations.begin(), fonts.registrations.end(),
                   [id](const platform::win32::Registration& entry) { return entry.id == id; });
  if (!resource || found == fonts.registrations.end()) {
    return FALSE;
  }
  fonts.registrations.erase(found);
  return TRUE;
}
