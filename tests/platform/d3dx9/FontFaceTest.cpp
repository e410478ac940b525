// Which face a font request gets: Windows faces mapped to installed
// families of the same metrics, unknown names refused, and fonts the
// program registers from memory with AddFontMemResourceEx.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXErrors.h>
#include <platform/d3dx9/D3DXFont.h>
#include <platform/d3dx9/FontFaceResolver.h>
#include <platform/win32/Gdi.h>
#include <tests/platform/d3d9/D3D9Fixture.h>
#include <tests/support/FontFiles.h>

namespace {

const wchar_t* const kPrivateFace = testing_support::kProbeFamily;

// Cuts at the last slash. For a path without one, find_last_of returns npos and the + 1 wraps to
// 0, so the whole string comes back.
std::string fileName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

TEST(FontFace, WindowsFacesResolveToMetricCompatibleFamilies) {
  struct Case {
    const wchar_t* face;
    int weight;
    bool italic;
    const wchar_t* family;
    const char* file;
  };
  // Weight 0 must select the regular file just as 400 does. The first six rows get the name of the
  // substitute family back, while the last row gets the requested spelling itself, in lower case.
  const Case cases[] = {
      {L"Arial", 400, false, L"Liberation Sans", "LiberationSans-Regular.ttf"},
      {L"ARIAL", 0, false, L"Liberation Sans", "LiberationSans-Regular.ttf"},
      {L"Arial", 700, false, L"Liberation Sans", "LiberationSans-Bold.ttf"},
      {L"Arial", 400, true, L"Liberation Sans", "LiberationSans-Italic.ttf"},
      {L"Times New Roman", 400, false, L"Liberation Serif", "LiberationSerif-Regular.ttf"},
      {L"Courier New", 700, true, L"Liberation Mono", "LiberationMono-BoldItalic.ttf"},
      {L"dejavu sans", 400, false, L"dejavu sans", "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    platform::d3dx9::FontFaceSource source;
    ASSERT_TRUE(platform::d3dx9::resolveFontFace(c.face, c.weight, c.italic, source))
        << c.file << " (package fonts-liberation)";
    EXPECT_EQ(source.family, c.family) << c.file;
    EXPECT_EQ(fileName(source.path), c.file);
    EXPECT_FALSE(source.isPrivate());
    // Both flags ask for a style to be synthesised, which would spoil a face that already comes
    // from a true bold or italic file.
    EXPECT_FALSE(source.embolden || source.slant) << c.file << ": the family has the style";
  }
}

TEST(FontFace, UnknownNamesAreNotGuessed) {
  // "Arial Nonexistent" begins with a name that does resolve, so matching by prefix would be
  // caught here.
  for (const wchar_t* face : {L"", L"Zelvo No Such Face", L"Arial Nonexistent"}) {
    platform::d3dx9::FontFaceSource source;
    // The marker shows that a failed lookup leaves the caller's family as it was.
    source.family = L"untouched";
    EXPECT_FALSE(platform::d3dx9::resolveFontFace(face, 400, false, source));
    EXPECT_EQ(source.family, L"untouched");
  }
}

TEST(FontFace, FaceNamesCompareWithoutCase) {
  EXPECT_TRUE(platform::d3dx9::sameFaceName(L"Times New Roman", L"tIMES nEW rOMAN"));
  // Folding has to reach beyond ASCII: U+00C4 and U+00E4 are the two cases of one letter. They lie
  // 0x20 apart, and so do U+00D7 and U+00F7 below, so a rule that merely adds 0x20 would wrongly
  // join those two signs.
  EXPECT_TRUE(platform::d3dx9::sameFaceName(L"\u00c4rger", L"\u00e4RGER"));
  EXPECT_FALSE(platform::d3dx9::sameFaceName(L"Arial", L"Arial "));
  EXPECT_FALSE(platform::d3dx9::sameFaceName(L"\u00d7", L"\u00f7"));  // signs, not letters
}

TEST(FontFace, RegistrationRefusesWhatIsNoFont) {
  std::vector<std::uint8_t> garbage(4096, 0x5A);
  struct Case {
    const char* name;
    LPVOID bytes;
    DWORD size;
    LPVOID reserved;
  };
  // Each row after the first spoils one argument; the garbage bytes are refused for their content
  // alone.
  const Case cases[] = {
      {"bytes that are no font", garbage.data(), 4096, nullptr},
      {"no bytes", nullptr, 4096, nullptr},
      {"no size", garbage.data(), 0, nullptr},
      {"reserved not null", garbage.data(), 4096, garbage.data()},
  };
  for (const Case& c : cases) {
    // Starts at a nonzero value so that the 0 expected below proves the failing call wrote the
    // count.
    DWORD count = 7;
    EXPECT_EQ(AddFontMemResourceEx(c.bytes, c.size, c.reserved, &count), nullptr) << c.name;
    EXPECT_EQ(count, 0u) << c.name;
  }
  EXPECT_EQ(AddFontMemResourceEx(garbage.data(), 4096, nullptr, nullptr), nullptr);
  EXPECT_FALSE(RemoveFontMemResourceEx(nullptr));
  // An address that no registration returned must be refused like the null handle.
  EXPECT_FALSE(RemoveFontMemResourceEx(reinterpret_cast<HANDLE>(garbage.data())));
}

class PrivateFontTest : public d3d9_test::D3D9Test {
 protected:
  // The base fixture is set up first; makeDevice then provides the device that create() hands to
  // D3DX.
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }

  // Passes the HRESULT through so that a test can also expect a refusal. Apart from the weight,
  // every request is the same: height 20, default width, one mip level, upright.
  HRESULT create(ID3DXFont** font, UINT weight = FW_NORMAL) {
    return D3DXCreateFontW(device, 20, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, 0, kPrivateFace, font);
  }

  // DT_CALCRECT measures without drawing, so no sprite is needed. The box starts at left 0, which
  // makes its right edge the width of the text.
  static int widthOf(ID3DXFont* font, const wchar_t* text) {
    RECT box{0, 0, 0, 0};
    font->DrawTextW(nullptr, text, -1, &box, DT_CALCRECT, 0);
    return box.right;
  }
};

// A collection registers every face it holds, each found by its family.
TEST_F(PrivateFontTest, EveryFaceOfACollectionIsRegistered) {
  // Joins two copies of the probe font that differ in family name, so the count must be 2 and each
  // name must resolve by itself.
  const std::string collection = testing_support::fontCollection(
      {testing_support::probeFontFile(), testing_support::probeFontFile("Zelvo Other")});
  DWORD count = 0;
  HANDLE registered = AddFontMemResourceEx(const_cast<char*>(collection.data()),
                                           static_cast<DWORD>(collection.size()), nullptr, &count);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(count, 2u);
  for (const wchar_t* family : {kPrivateFace, L"Zelvo Other"}) {
    platform::d3dx9::FontFaceSource source;
    EXPECT_TRUE(platform::d3dx9::resolveFontFace(family, 400, false, source)) << family;
    EXPECT_TRUE(source.isPrivate()) << family;
  }
  // One handle stands for both faces. Releasing it also keeps the registration from leaking into
  // later tests, one of which requires the probe family to be absent at its start.
  EXPECT_TRUE(RemoveFontMemResourceEx(registered));
}

TEST_F(PrivateFontTest, IsChosenByItsFamilyAfterTheCallerFreedTheBytes) {
  platform::d3dx9::FontFaceSource source;
  // The family must be unknown beforehand, or finding it later would prove nothing about the
  // registration.
  ASSERT_FALSE(platform::d3dx9::resolveFontFace(kPrivateFace, 400, false, source));

  const std::string file = testing_support::probeFontFile();
  ASSERT_FALSE(file.empty());
  // A separate heap copy lets the test destroy the bytes while the registration is still in use.
  auto* buffer = new std::uint8_t[file.size()];
  std::memcpy(buffer, file.data(), file.size());
  DWORD count = 0;
  HANDLE registered =
      AddFontMemResourceEx(buffer, static_cast<DWORD>(file.size()), nullptr, &count);
  // Zeroing before freeing makes a registration that kept only the pointer fail visibly. The
  // handle is asserted after delete[], because a failed ASSERT leaves the test at once and would
  // leak the buffer.
  std::memset(buffer, 0, file.size());
  delete[] buffer;
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(count, 1u);

  // Asks in lower case and for weight 700. The file has only a regular face, so the result must
  // carry the embolden flag.
  ASSERT_TRUE(platform::d3dx9::resolveFontFace(L"zelvo probe", 700, false, source));
  EXPECT_TRUE(source.isPrivate());
  EXPECT_TRUE(source.embolden) << "the file has no bold face";
  ID3DXFont* font = nullptr;
  ASSERT_EQ(create(&font), D3D_OK);
  // Kept as the reference: the same text must measure the same after the face is unregistered.
  const int width = widthOf(font, L"Probe");
  EXPECT_GT(width, 0);

  // Unregistered: new fonts no longer find the face; the font made from it
  // keeps its bytes.
  EXPECT_TRUE(RemoveFontMemResourceEx(registered));
  // The handle is spent after the first removal, so a second one reports failure.
  EXPECT_FALSE(RemoveFontMemResourceEx(registered));
  ID3DXFont* late = nullptr;
  EXPECT_EQ(create(&late), D3DXERR_INVALIDDATA);
  EXPECT_EQ(widthOf(font, L"Probe"), width);
  font->Release();
}

}  // namespace
