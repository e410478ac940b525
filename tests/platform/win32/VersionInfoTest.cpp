/*
 * Reads the version resource of the running program through the Win32 version calls and checks
 * both the built-in block and replaced ones. readOwnBlock asks for the size, loads the bytes and
 * queries the fixed part and the translation list; the ReadBlock it returns keeps the bytes, so
 * later string lookups query them again. A block set through setVersionBlock stays in force after
 * the call, which is why the fixture restores the built-in one after each test.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/win32/Module.h>
#include <platform/win32/VersionInfo.h>

namespace {

// Reads the block of this test program the way the application does: the
// fixed part, then each string under every listed translation.
struct ReadBlock {
  bool present = false;
  DWORD versionMS = 0;
  DWORD versionLS = 0;
  std::vector<DWORD> translations;
  std::vector<std::byte> bytes;

  // Tries the translations in listed order and returns the first hit; with no translation listed,
  // or none that has the key, the answer is nullopt.
  std::optional<std::wstring> string(const std::wstring& key) const {
    for (DWORD translation : translations) {
      wchar_t path[64];
      // The low word of a translation is the language and the high word the code page, and the
      // path wants the language first: 0x04B00409 becomes 040904b0.
      std::swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\", translation & 0xFFFF,
                    translation >> 16);
      LPVOID value = nullptr;
      UINT length = 0;
      if (VerQueryValueW(bytes.data(), (path + key).c_str(), &value, &length)) {
        // The reported length of a string value counts its terminating zero, which must not end up
        // in the wstring.
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
      }
    }
    return std::nullopt;
  }
};

ReadBlock readOwnBlock() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  ReadBlock block;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) {
    return block;
  }
  // Queries return pointers into this buffer, so it is sized once and kept in the block.
  block.bytes.resize(size);
  if (!GetFileVersionInfoW(path, handle, size, block.bytes.data())) {
    return block;
  }
  block.present = true;
  LPVOID data = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.bytes.data(), L"\\", &data, &length)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
    block.versionMS = fixed->dwProductVersionMS;
    block.versionLS = fixed->dwProductVersionLS;
  }
  if (VerQueryValueW(block.bytes.data(), L"\\VarFileInfo\\Translation", &data, &length)) {
    const auto* list = static_cast<const DWORD*>(data);
    // The length is in bytes: 8 bytes are two translations.
    block.translations.assign(list, list + length / sizeof(DWORD));
  }
  return block;
}

class VersionInfo : public ::testing::Test {
 protected:
  void TearDown() override { platform::win32::restoreVersionBlock(); }
};

TEST_F(VersionInfo, TheProgramCarriesItsBuiltInBlock) {
  const ReadBlock block = readOwnBlock();
  ASSERT_TRUE(block.present);
  EXPECT_EQ(block.versionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(block.versionLS, 0u);           // .0.0
  EXPECT_EQ(block.string(L"ProductName"), L"Brevlund");
  EXPECT_EQ(block.string(L"productname"), L"Brevlund") << "keys ignore case";
  EXPECT_EQ(block.string(L"SavePath"), L"Brevlund");
  EXPECT_TRUE(block.string(L"UpdatePage"));
  EXPECT_FALSE(block.string(L"NoSuchKey"));
  LPVOID value;
  UINT length;
  EXPECT_FALSE(VerQueryValueW(block.bytes.data(), L"\\StringFileInfo\\04090000\\ProductName",
                              &value, &length))
      << "a translation the block does not list";
  DWORD handle;
  EXPECT_EQ(GetFileVersionInfoSizeW(L"\\etc\\hostname", &handle), 0u) << "another file";
}

TEST_F(VersionInfo, TestsCanTakeAwayTheBlockOrSomeOfItsStrings) {
  platform::win32::setVersionBlock(std::nullopt);
  EXPECT_FALSE(readOwnBlock().present);

  platform::win32::VersionBlock internalOnly;
  internalOnly.strings = {{L"InternalName", L"Zeitspiel"}};
  platform::win32::setVersionBlock(internalOnly);
  const ReadBlock block = readOwnBlock();
  ASSERT_TRUE(block.present);
  // The replacement block gives strings but no version, and that reads back as zero.
  EXPECT_EQ(block.versionMS, 0u);
  EXPECT_EQ(block.string(L"InternalName"), L"Zeitspiel");
  EXPECT_FALSE(block.string(L"SavePath"));
  EXPECT_FALSE(block.string(L"ProductName"));
}

}  // namespace
