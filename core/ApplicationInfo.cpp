#include "core/ApplicationInfo.h"

#include <string_view>
#include <vector>

#include <platform/win32/Win32.h>

namespace Zelvo {

namespace {

// Linux paths are often longer than the buffers these calls were sized for;
// a cut path would name the wrong executable or folder, so each call is
// repeated with the size it asks for.
constexpr DWORD kDirectoryBuffer = 1024;
constexpr DWORD kLongestPath = 32768;

std::wstring currentDirectory() {
  std::vector<wchar_t> buffer(kDirectoryBuffer);
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
      return {};
    }
  }
  return std::wstring(buffer.data(), length);
}

std::wstring modulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const auto size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length < size) {
      return std::wstring(buffer.data(), length);
    }
    if (size >= kLongestPath) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring expandEnvironment(const wchar_t* text) {
  std::vector<wchar_t> buffer(kDirectoryBuffer);
  DWORD needed = ExpandEnvironmentStringsW(text, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (needed > buffer.size()) {
    buffer.resize(needed);
    needed = ExpandEnvironmentStringsW(text, buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  if (needed == 0 || needed > buffer.size()) {
    return {};
  }
  return std::wstring(buffer.data(), needed - 1);
}

// The file name after the last separator. The platform hands out paths with
// backslashes; a '/' is taken as one too, so that a path in Linux form never
// becomes a whole "name".
std::wstring fileNameOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring withoutExtension(const std::wstring& fileName) {
  const std::size_t dot = fileName.rfind(L'.');
  return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

void appendHex4(std::wstring& out, WORD value) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kDigits[(value >> shift) & 0xF];
  }
}

// Looks values up in a version block read into memory.
class VersionBlockReader {
 public:
  explicit VersionBlockReader(const std::wstring& executablePath) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(executablePath.c_str(), &handle);
    if (size == 0) {
      return;
    }
    // Whole DWORDs, so the values handed out inside it are aligned.
    block_.resize((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    if (!GetFileVersionInfoW(executablePath.c_str(), handle, size, block_.data())) {
      block_.clear();
    }
  }

  bool present() const { return !block_.empty(); }

  const VS_FIXEDFILEINFO* fixedPart() const {
    UINT length = 0;
    const void* value = query(L"\\", length);
    return value && length >= sizeof(VS_FIXEDFILEINFO) ? static_cast<const VS_FIXEDFILEINFO*>(value)
                                                       : nullptr;
  }

  // Language in the low word, code page in the high word.
  std::vector<DWORD> translations() const {
    UINT length = 0;
    const auto* list = static_cast<const DWORD*>(query(L"\\VarFileInfo\\Translation", length));
    if (!list) {
      return {};
    }
    return std::vector<DWORD>(list, list + length / sizeof(DWORD));
  }

  // Replaces `field` with the string `key` of one translation, when present.
  void readString(DWORD translation, const wchar_t* key, std::wstring& field) const {
    std::wstring path = L"\\StringFileInfo\\";
    appendHex4(path, LOWORD(translation));
    appendHex4(path, HIWORD(translation));
    path += L'\\';
    path += key;
    UINT length = 0;
    const auto* text = static_cast<const wchar_t*>(query(path.c_str(), length));
    if (!text) {
      return;
    }
    const std::wstring_view value(text, length);
    field = value.substr(0, value.find(L'\0'));
  }

 private:
  const void* query(const wchar_t* subBlock, UINT& length) const {
    void* value = nullptr;
    if (!VerQueryValueW(block_.data(), subBlock, &value, &length)) {
      return nullptr;
    }
    return value;
  }

  std::vector<DWORD> block_;
};

}  // namespace

ApplicationInfo* ApplicationInfo::getInstance() {
  static ApplicationInfo instance;
  return &instance;
}

ApplicationInfo::ApplicationInfo() {
  currentDirectory_ = currentDirectory();
  readExecutable();
  readVersionBlock();
}

void ApplicationInfo::readExecutable() {
  executablePath_ = modulePath();
  executableName_ = fileNameOf(executablePath_);
  saveFolderName_ = withoutExtension(executableName_);
}

void ApplicationInfo::readVersionBlock() {
  const VersionBlockReader block(executablePath_);
  if (!block.present()) {
    return;
  }
  if (const VS_FIXEDFILEINFO* fixed = block.fixedPart()) {
    productVersion_[0] = HIWORD(fixed->dwProductVersionMS);
    productVersion_[1] = LOWORD(fixed->dwProductVersionMS);
    productVersion_[2] = HIWORD(fixed->dwProductVersionLS);
    productVersion_[3] = LOWORD(fixed->dwProductVersionLS);
  }
  // A later translation overrides an earlier one; "SavePath" comes after
  // "InternalName", so it wins.
  for (const DWORD translation : block.translations()) {
    block.readString(translation, L"ProductName", productName_);
    block.readString(translation, L"UpdatePage", updatePage_);
    block.readString(translation, L"InternalName", saveFolderName_);
    block.readString(translation, L"SavePath", saveFolderName_);
  }
}

void ApplicationInfo::getProductVersion(std::uint32_t& major, std::uint32_t& minor,
                                        std::uint32_t& third, std::uint32_t& fourth) const {
  major = productVersion_[0];
  minor = productVersion_[1];
  third = productVersion_[2];
  fourth = productVersion_[3];
}

std::wstring ApplicationInfo::getSaveDirectory() const {
  static constexpr const wchar_t* kBases[] = {L"%USERPROFILE%", L"%APPDATA%", L"%ALLUSERSPROFILE%"};
  constexpr int kWorkingDirectory = 3;
  if (saveDirectoryMode_ == kWorkingDirectory) {
    return currentDirectory_;
  }
  if (saveDirectoryMode_ < 0 || saveDirectoryMode_ >= kWorkingDirectory) {
    return {};
  }
  return expandEnvironment(kBases[saveDirectoryMode_]) + L"\\" + saveFolderName_;
}

void ApplicationInfo::createSaveDirectory() const {
  // Fails when the folder exists already, which is what the next start sees.
  CreateDirectoryW(getSaveDirectory().c_str(), nullptr);
}

}  // namespace Zelvo
