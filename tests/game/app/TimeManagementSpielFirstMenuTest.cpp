// The first menu's pictures are decoded during the start, before its first
// frame: the layers its windows show at once, and only those of that menu.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <graphics/Texture2D.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

// Each picture is a texture of its own, all from one image file.
constexpr const wchar_t* kPictureNames[] = {L"MainNormal", L"MainMark", L"MainPress",
                                            L"NewNormal",  L"NewMark",  L"NewPress"};

// Writes one TEXTUR2D per name, all pointing to the same file. Whether a picture is decoded is
// asked per texture name, so a shared image still lets the test tell the six apart.
std::wstring pictureDefinitions() {
  std::wstring definitions = L"<TEXTURES>";
  for (const wchar_t* name : kPictureNames) {
    definitions += std::wstring(L"<TEXTUR2D NAME=\"") + name +
                   L"\"><FILE FILENAME=\"data\\GUI\\picture.png\"/></TEXTUR2D>";
  }
  return definitions + L"</TEXTURES>";
}

// A top window whose button shows the three pictures that start with `prefix`.
std::wstring pictureWindow(const std::wstring& top, const std::wstring& prefix) {
  // The prefix picks the textures: "Main" gives MainNormal, MainMark and MainPress. The button is
  // named after its top window, such as HauptButton.
  const std::wstring button =
      L"<WINDOW NAME=\"" + top +
      L"Button\" TYPE=\"BUTTON\"><WINDOW_PARAMS><GUIRECT>"
      L"<SIZE X_OFF=\"100\" Y_OFF=\"40\"/></GUIRECT><DRAWOPTIONS TEX_NORMAL=\"" +
      prefix + L"Normal\" TEX_MARK=\"" + prefix + L"Mark\" TEX_PRESS=\"" + prefix +
      L"Press\"/></WINDOW_PARAMS></WINDOW>";
  return window(top, L"", L"", button);
}

// One start of the game: the profile XML decides which menu comes first, `shownPrefix` names that
// menu's pictures and `otherPrefix` those of the menu that stays closed. `what` becomes part of
// the test's name.
struct FirstMenuCase {
  const char* what;
  const wchar_t* profiles;
  const wchar_t* shownPrefix;
  const wchar_t* otherPrefix;
};

class FirstMenuPictures : public ScreensTest, public ::testing::WithParamInterface<FirstMenuCase> {
 protected:
  // The image and the texture file must be in the game's folder before start(), which reads the
  // definitions and opens the first menu.
  void startWithPictures(const wchar_t* profiles) {
    std::ifstream png(std::filesystem::path(ZELVO_SOURCE_DIR) / "data/archive/data/Menu/rects.png",
                      std::ios::binary);
    platform_->folder().write("data/GUI/picture.png",
                              std::string(std::istreambuf_iterator<char>(png), {}));
    writeNodeFile("data/GUI/pictures.tex", pictureDefinitions());
    start(L"<TEXTURES FILE=\"data\\GUI\\pictures.tex\"/>" + pictureWindow(L"Haupt", L"Main") +
              pictureWindow(L"Neu", L"New"),
          menu(L"HAUPTMENU", L"Haupt") + menu(L"NEUESPROFIL", L"Neu"), profiles);
  }

  // True while the texture is loaded by name but not yet decoded. An unknown name is reported and
  // gives false; EXPECT is used because ASSERT can't leave a function that returns a value.
  static bool waits(const std::wstring& name) {
    Zelvo::Texture2D* texture = textures().getTexture2D(name);
    EXPECT_NE(texture, nullptr) << platform::win32::toUtf8(name);
    return texture && texture->isDecodePending();
  }
};

// The button's normal and mark layers must be ready for the first frame, while the press layer may
// wait until it is needed.
TEST_P(FirstMenuPictures, AreDecodedWhileTheOtherMenusAndThePressedLayerWait) {
  const FirstMenuCase& c = GetParam();
  startWithPictures(c.profiles);
  const std::wstring shown = c.shownPrefix;
  const std::wstring other = c.otherPrefix;
  EXPECT_FALSE(waits(shown + L"Normal"));
  EXPECT_FALSE(waits(shown + L"Mark"));
  EXPECT_TRUE(waits(shown + L"Press"));
  // Nothing of the other menu is shown, so all three of its layers must still be waiting.
  for (const wchar_t* layer : {L"Normal", L"Mark", L"Press"}) {
    EXPECT_TRUE(waits(other + layer)) << platform::win32::toUtf8(other + layer);
  }
}

// With Anna active the game opens the main menu; without any profile it opens the one for a new
// profile. Swapping the prefixes shows that the decoding follows the menu and not the order of the
// definitions.
INSTANTIATE_TEST_SUITE_P(
    Start, FirstMenuPictures,
    ::testing::Values(
        FirstMenuCase{"MainMenu",
                      L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"/></PROFILE>", L"Main",
                      L"New"},
        FirstMenuCase{"NewProfile", L"", L"New", L"Main"}),
    [](const ::testing::TestParamInfo<FirstMenuCase>& param) {
      return std::string(param.param.what);
    });

}  // namespace
}  // namespace screens_test
