/*
 * Answers version queries for the running executable from a block kept in memory instead of a
 * resource in the file. The size and copy functions check that the path names this executable,
 * then serialise the current block afresh under a mutex. The query function works on the caller's
 * copy alone, without the lock, so later replacement of the block does not affect it. A caller
 * asks for the size, copies the block into a buffer of at least that size, then queries the
 * buffer, which must outlive the pointers it gets back.
 */
#include "platform/win32/VersionInfo.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

#include <platform/crt/LetterCase.h>
#include <platform/win32/FileSystem.h>

namespace platform::win32 {

namespace {

// The block as stored: a mark, the size in bytes, the fixed part, the one
// translation, the number of strings, then per string the lengths (with
// terminating zero) of key and value and both texts. Every field is 32 bits,
// so pointers handed out are suitably aligned for their types.
static_assert(sizeof(wchar_t) == sizeof(DWORD));
constexpr DWORD kMark = 0x3142565A;         // "ZVB1"
constexpr DWORD kTranslation = 0x04B00407;  // German, Unicode code page
// The offsets follow from the field order in serialise(): the fixed part starts at 8 and takes 13
// DWORDs (52 bytes), so the translation is at 60, the string count at 64 and the first string at
// 68. A change to the order there must be made here too.
constexpr std::size_t kFixedOffset = 2 * sizeof(DWORD);
constexpr std::size_t kTranslationOffset = kFixedOffset + sizeof(VS_FIXEDFILEINFO);
constexpr std::size_t kStringsOffset = kTranslationOffset + 2 * sizeof(DWORD);

std::mutex blockMutex;

// The block reported now; null when tests simulate an executable without one.
std::optional<VersionBlock>& current() {
  // Built on first use and never deleted, so it stays usable while static objects are destroyed at
  // exit. The callers hold blockMutex while they use the reference.
  static auto* block = new std::optional<VersionBlock>(builtInVersionBlock());
  return *block;
}

void append(std::vector<std::byte>& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::byte*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

void appendWord(std::vector<std::byte>& out, DWORD value) {
  append(out, &value, sizeof value);
}

// Writes the layout that findString() and VerQueryValueW read back.
std::vector<std::byte> serialise(const VersionBlock& block) {
  std::vector<std::byte> out;
  appendWord(out, kMark);
  appendWord(out, 0);  // size, filled in at the end
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = 0xFEEF04BD;
  fixed.dwStrucVersion = 0x00010000;
  fixed.dwProductVersionMS = MAKELONG(block.productVersion[1], block.productVersion[0]);
  fixed.dwProductVersionLS = MAKELONG(block.productVersion[3], block.productVersion[2]);
  fixed.dwFileVersionMS = fixed.dwProductVersionMS;
  fixed.dwFileVersionLS = fixed.dwProductVersionLS;
  fixed.dwFileType = 1;  // an application
  append(out, &fixed, sizeof fixed);
  appendWord(out, kTranslation);
  appendWord(out, static_cast<DWORD>(block.strings.size()));
  for (const auto& [key, value] : block.strings) {
    // Lengths count wchar_t with the terminating zero, not bytes: "ProductName" is stored as 12
    // and "Brevlund" as 9, so that entry takes 8 + 48 + 36 = 92 bytes.
    appendWord(out, static_cast<DWORD>(key.size() + 1));
    appendWord(out, static_cast<DWORD>(value.size() + 1));
    append(out, key.c_str(), (key.size() + 1) * sizeof(wchar_t));
    append(out, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
  }
  // The size covers the whole block, header included, and is known only now; it replaces the zero
  // written after the mark.
  const auto size = static_cast<DWORD>(out.size());
  std::memcpy(out.data() + sizeof(DWORD), &size, sizeof size);
  return out;
}

// Returns a copy made under the lock, or an empty vector when there is no block; both file
// functions treat empty as "no version block".
std::vector<std::byte> currentBlockBytes() {
  std::lock_guard<std::mutex> lock(blockMutex);
  return current() ? serialise(*current()) : std::vector<std::byte>{};
}

bool isOwnExecutable(LPCWSTR fileName) {
  if (!fileName) {
    return false;
  }
  const auto file = resolveFile(fileName);
  std::error_code error;
  // Compares file identity rather than spelling, so a link to the executable matches as well. The
  // error_code overload returns false on failure instead of throwing.
  return file && std::filesystem::equivalent(*file, "/proc/self/exe", error);
}

// Copies the bytes because `block` comes from the caller as an untyped pointer. The four bytes at
// `offset` must be readable; nothing is checked here.
DWORD readWord(const std::byte* block, std::size_t offset) {
  DWORD value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// Compares and removes a leading `prefix` of `text`, A-Z without case.
bool consume(std::wstring_view& text, std::wstring_view prefix) {
  // substr clamps to the end, so a text shorter than the prefix is no error. `text` changes only
  // on a match.
  if (!crt::equalIgnoringAtoZ(text.substr(0, prefix.size()), prefix)) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

bool isOurTranslation(std::wstring_view hex) {
  // Exactly eight digits fill the 32-bit value, so the shifts below push no digit out.
  if (hex.size() != 8) {
    return false;
  }
  DWORD value = 0;
  for (wchar_t c : hex) {
    const wchar_t lower = crt::lowerCaseAtoZ(c);
    int digit;
    if (lower >= L'0' && lower <= L'9') {
      digit = lower - L'0';
    } else if (lower >= L'a' && lower <= L'f') {
      digit = lower - L'a' + 10;
    } else {
      return false;
    }
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  // Written language first: "040704b0".
  return value == ((kTranslation & 0xFFFF) << 16 | kTranslation >> 16);
}

// The value of `key` in the string table, or null.
const wchar_t* findString(const std::byte* block, std::wstring_view key, UINT& length) {
  // The bounds come from the block's own size field, since VerQueryValueW is not told how large
  // the buffer is.
  const DWORD size = readWord(block, sizeof(DWORD));
  const DWORD count = readWord(block, kTranslationOffset + sizeof(DWORD));
  std::size_t offset = kStringsOffset;
  for (DWORD i = 0; i < count && offset + 2 * sizeof(DWORD) <= size; ++i) {
    const DWORD keyLength = readWord(block, offset);
    const DWORD valueLength = readWord(block, offset + sizeof(DWORD));
    const std::size_t keyOffset = offset + 2 * sizeof(DWORD);
    const std::size_t valueOffset = keyOffset + std::size_t{keyLength} * sizeof(wchar_t);
    // Moves on to the next entry before this one is examined, so the check below covers both texts
    // of this entry as well.
    offset = valueOffset + std::size_t{valueLength} * sizeof(wchar_t);
    // A stored length includes the terminating zero and so is at least 1; a zero would make
    // keyLength - 1 wrap around. A damaged entry ends the search.
    if (keyLength == 0 || valueLength == 0 || offset > size) {
      return nullptr;
    }
    const auto* keyText = reinterpret_cast<const wchar_t*>(block + keyOffset);
    // The terminating zero is left out of the comparison. With duplicate keys the first entry
    // wins.
    if (crt::equalIgnoringAtoZ(std::wstring_view(keyText, keyLength - 1), key)) {
      length = valueLength;
      return reinterpret_cast<const wchar_t*>(block + valueOffset);
    }
  }
  return nullptr;
}

}  // namespace

VersionBlock builtInVersionBlock() {
  VersionBlock block;
  // The other three parts stay 0, which matches the "ProductVersion" string below. The number and
  // the string are stored separately, so change both together.
  block.productVersion[0] = 1;
  block.strings = {
      {L"FileDescription", L"Brevlund"},
      {L"ProductName", L"Brevlund"},
      {L"ProductVersion", L"1.0.0.0"},
      {L"LegalCopyright", L"Copyright (C) Brevlund-Team"},
      {L"Homepage", L"https://example.com/brevlund"},
      {L"UpdatePage", L"https://example.com/brevlund/update"},
      {L"InternalName", L"Brevlund"},
      {L"SavePath", L"Brevlund"},
  };
  return block;
}

void setVersionBlock(std::optional<VersionBlock> block) {
  std::lock_guard<std::mutex> lock(blockMutex);
  current() = std::move(block);
}

void restoreVersionBlock() {
  // Must not be called with blockMutex held: setVersionBlock() locks it, and std::mutex is not
  // recursive.
  setVersionBlock(builtInVersionBlock());
}

}  // namespace platform::win32

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle) {
  if (handle) {
    *handle = 0;
  }
  if (!platform::win32::isOwnExecutable(fileName)) {
    return 0;
  }
  // Without a block the vector is empty, which gives the same 0 as a foreign file.
  return static_cast<DWORD>(platform::win32::currentBlockBytes().size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (!data || !platform::win32::isOwnExecutable(fileName)) {
    return FALSE;
  }
  const std::vector<std::byte> bytes = platform::win32::currentBlockBytes();
  // The block is serialised anew, so `size` is checked against what would be copied now, not
  // against an earlier size query. A larger buffer is fine; on failure nothing is written.
  if (bytes.empty() || size < bytes.size()) {
    return FALSE;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length) {
    return FALSE;
  }
  const auto* bytes = static_cast<const std::byte*>(block);
  // Turns away data that does not begin with the mark serialise() writes.
  if (platform::win32::readWord(bytes, 0) != platform::win32::kMark) {
    return FALSE;
  }
  std::wstring_view path(subBlock);
  void* found = nullptr;
  // Counts bytes for the fixed part and the translation, but characters with the terminating zero
  // for a string.
  UINT foundLength = 0;
  if (path == L"\\") {
    found = const_cast<std::byte*>(bytes + platform::win32::kFixedOffset);
    foundLength = sizeof(VS_FIXEDFILEINFO);
  } else if (platform::crt::equalIgnoringAtoZ(path, L"\\VarFileInfo\\Translation")) {
    found = const_cast<std::byte*>(bytes + platform::win32::kTranslationOffset);
    foundLength = sizeof(DWORD);
  } else if (platform::win32::consume(path, L"\\StringFileInfo\\") && path.size() > 9 &&
             path[8] == L'\\' && platform::win32::isOurTranslation(path.substr(0, 8))) {
    // After the prefix is consumed, "040704b0\\ProductName" splits into eight digits, a backslash
    // at index 8 and the key from index 9; the size check requires at least one key character.
    found = const_cast<wchar_t*>(platform::win32::findString(bytes, path.substr(9), foundLength));
  }
  // The caller's outputs are set only on success, so a missing string leaves them as they were.
  if (!found) {
    return FALSE;
  }
  *buffer = found;
  *length = foundLength;
  return TRUE;
}
