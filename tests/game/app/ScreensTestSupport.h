#pragma once
// What the tests of the game's screens share: the program's device, windowed
// at 800 x 600 on the headless platform, and a game started from a few
// loose data files the test writes (GUI windows, menus, texts), so that the
// game finds its screens' windows as it finds them in the real data. The
// menus, the GUI and the device's textures are emptied after each test.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <core/ApplicationInfo.h>
#include <core/Window.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/app/Brevlund.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <platform/win32/Utf8.h>
#include <tests/game/app/ScratchSaveFolder.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/HeadlessPlatform.h>

namespace screens_test {

// A window of w x h pixels at (x, y) inside its parent, of the GUI type
// `type` ("" for a plain window), with `params` after its window parameters.
inline std::wstring window(const std::wstring& name, const std::wstring& type = L"",
                           const std::wstring& params = L"", const std::wstring& inner = L"",
                           int x = 0, int y = 0, int w = 100, int h = 40) {
  return L"<WINDOW NAME=\"" + name + L"\"" + (type.empty() ? L"" : L" TYPE=\"" + type + L"\"") +
         L"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" + std::to_wstring(x) + L"\" Y_OFF=\"" +
         std::to_wstring(y) + L"\"/><SIZE X_OFF=\"" + std::to_wstring(w) + L"\" Y_OFF=\"" +
         std::to_wstring(h) + L"\"/></GUIRECT></WINDOW_PARAMS>" + params + inner + L"</WINDOW>";
}

inline Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << platform::win32::toUtf8(text);
  return node;
}

// A menu showing the top window `top`.
inline std::wstring menu(const std::wstring& name, const std::wstring& top) {
  return L"<GUIMENU NAME=\"" + name + L"\"><LINKED_GUI_WINDOWS>\"|" + top +
         L"|\"</LINKED_GUI_WINDOWS></GUIMENU>";
}

// The texts every test of the screens reads (the text manager keeps what it
// read for the whole test program).
inline const wchar_t* const kTexts =
    L"<TEXTE DEF_LANGUAGE=\"EN\">"
    L"<TEXT NAME=\"PLAYERNAME\" LANG=\"EN\">\"|Player%d|\"</TEXT>"
    L"<TEXT NAME=\"NEUES_PROFIL\" LANG=\"EN\">\"|Type your name|\"</TEXT>"
    L"<TEXT NAME=\"O_SOUND_VOLUME_PERC\" LANG=\"EN\">\"|Sounds: %d %%|\"</TEXT>"
    L"<TEXT NAME=\"O_MUSIC_VOLUME_PERC\" LANG=\"EN\">\"|Music: %d %%|\"</TEXT>"
    L"<TEXT NAME=\"O_FULLSCREEN\" LANG=\"EN\">\"|Full screen: |\"</TEXT>"
    L"<TEXT NAME=\"O_AN\" LANG=\"EN\">\"|on|\"</TEXT>"
    L"<TEXT NAME=\"O_AUS\" LANG=\"EN\">\"|off|\"</TEXT>"
    L"<TEXT NAME=\"US_TEXT\" LANG=\"EN\">\"|Back in %.0f s|\"</TEXT>"
    L"<TEXT NAME=\"FN_NOT_SAVED\" LANG=\"EN\">\"|Not saved to %s|\"</TEXT>"
    L"<TEXT NAME=\"FN_DAMAGED\" LANG=\"EN\">\"|Damaged, kept in %s|\"</TEXT>"
    L"<TEXT NAME=\"FN_SETTINGS_NOT_SAVED\" LANG=\"EN\">\"|Settings not saved to %s|\"</TEXT>"
    L"<TEXT NAME=\"FN_NO_BROWSER\" LANG=\"EN\">\"|No browser: %s|\"</TEXT>"
    L"<TEXT NAME=\"NP_NAME_NEEDED\" LANG=\"EN\">\"|A name keeps your days|\"</TEXT>"
    L"</TEXTE>";

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_test::engine();
    platform_.emplace();
    saveFolder_.emplace();
    Zelvo::D3DInitParams& params = graphics_test::ProgramDevice::params();
    params = Zelvo::D3DInitParams(&window_);
    params.displayMode = {800, 600, 60, D3DFMT_X8R8G8B8};
    ASSERT_TRUE(graphics_test::ProgramDevice::d3d().init(params));
  }

  void TearDown() override {
    game_.reset();
    Zelvo::GUIMenuManagerN::getInstance()->clear();
    gui().clear();
    textures().releaseAll();
    graphics_test::ProgramDevice::detach();
    saveFolder_.reset();
    platform_.reset();
  }

  // Writes a node file below the working folder: UTF-16LE with its mark.
  void writeNodeFile(const std::string& path, const std::wstring& text) const {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    platform_->folder().write(path, bytes);
  }

  // Starts the game with these top windows, templates and menus; `profiles`
  // is the content of "profile.prf" ("" for none).
  void start(const std::wstring& windows, const std::wstring& menus,
             const std::wstring& profiles = L"", const std::wstring& vorlagen = L"") {
    writeNodeFile("data/GUI/screens.gui",
                  L"<GUI><VORLAGEN>" + vorlagen + L"</VORLAGEN>" + windows + L"</GUI>");
    writeNodeFile("data/GUI/menus.mnu", L"<MENUS><GUI FILE=\"data\\GUI\\screens.gui\"/><GUIMENUS>" +
                                            menus + L"</GUIMENUS></MENUS>");
    writeNodeFile("data/texte.lng", kTexts);
    if (!profiles.empty()) {
      writeNodeFile(profileFile(), profiles);
    }
    game_.emplace();
  }

  // The save folder, as a path of this system.
  static std::string saveFolder() {
    std::string folder =
        platform::win32::toUtf8(Zelvo::ApplicationInfo::getInstance()->getSaveDirectory());
    for (char& c : folder) {
      c = c == '\\' ? '/' : c;
    }
    return folder;
  }

  // "profile.prf" in the save folder, as a path of this system.
  static std::string profileFile() { return saveFolder() + "/profile.prf"; }

  static Zelvo::TextureManager& textures() {
    return *graphics_test::ProgramDevice::d3d().getTextureManager();
  }

  // A texture of that name in the device's texture manager.
  static Zelvo::Texture2D* addTexture(const std::wstring& name) {
    auto* texture = new Zelvo::Texture2D(textures().getContext());
    texture->rename(name);
    textures().add(texture, true);
    return texture;
  }

  static Zelvo::GUISystem& gui() { return *Zelvo::GUISystem::getInstance(); }

  static Zelvo::GUIWindow& find(const std::wstring& name) {
    Zelvo::GUIWindow* window = gui().findWindow(name);
    EXPECT_NE(window, nullptr) << platform::win32::toUtf8(name);
    static Zelvo::GUIWindow missing(gui(), L"missing");
    return window ? *window : missing;
  }

  // What the player's click on the window makes the game do.
  void click(const std::wstring& name) { game_->onWindowClicked(find(name)); }

  static Zelvo::GUIMenuManagerN& menus() { return *Zelvo::GUIMenuManagerN::getInstance(); }
  static std::wstring currentMenu() {
    const Zelvo::GUIMenuN* current = menus().getCurrentMenu();
    return current ? current->getName() : std::wstring();
  }

  std::optional<Brevlund> game_;
  std::optional<testing_support::HeadlessPlatform> platform_;
  std::optional<game_app_test::ScratchSaveFolder> saveFolder_;
  Zelvo::Window window_;
};

}  // namespace screens_test
