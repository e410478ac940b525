// The options: volumes at once, the display mode on leaving with its
// confirmation, the way back out of the options, and the screenshot key.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <game/app/MyGlobals.h>
#include <game/app/TimeProfilManager.h>
#include <gui/GUILabel.h>
#include <gui/GUISlider.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/win32/FileRoots.h>
#include <tests/game/app/ReadOnlyFolder.h>
#include <tests/game/app/ScreensTestSupport.h>
#include <tests/support/WorkFolder.h>

namespace screens_test {
namespace {

// Counts the device's display-mode changes.
class ModeChanges : public sigslot::has_slots<> {
 public:
  // The mode itself is ignored; the test asks just whether a change took place.
  void onChanged(const D3DDISPLAYMODE& /*mode*/) { ++count; }
  int count = 0;
};

// Builds the options screen from a few windows and menus and reaches the sliders, the settings and
// the device behind them. Tests drive the sliders through setValue() and leave through the
// "O_Back" button, then compare the labels with the settings or the device.
class OptionsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Zelvo::ZelvoEngine& engine = graphics_test::engine();
    // The settings are put in place before startOptions(), so a test can change them first and see
    // the sliders start from them. Globals the engine already holds are kept.
    if (!engine.getUserGlobals()) {
      engine.setUserGlobals(new TimeManagement::MyGlobals);  // the engine owns it
    }
  }

  void startOptions() {
    // The four sliders share one label text id. Texts such as "Sounds: 37 %" therefore come from
    // the game at run time and not from this XML.
    const std::wstring sliderWithLabel =
        L"<SLIDER_PARAMS SHOW_LABEL=\"1\"><LABEL NAME=\"L\"><LABEL_PARAMS "
        L"TEXT_ID=\"O_FULLSCREEN\"/>"
        L"</LABEL></SLIDER_PARAMS>";
    // Window names such as "Optionen" are what find() and click() use, while menu names such as
    // "OPTIONENMENU" are what activateMenu() and currentMenu() use; menu() ties the two together.
    // The one active profile keeps the game from opening with the new-profile dialog, for which
    // there is no menu here.
    start(window(L"HauptMenu") +
              window(L"Optionen", L"", L"",
                     window(L"FullscreenSlider", L"SLIDER", sliderWithLabel) +
                         window(L"AufloesungSlider", L"SLIDER", sliderWithLabel) +
                         window(L"SoundSlider", L"SLIDER", sliderWithLabel) +
                         window(L"MusicSlider", L"SLIDER", sliderWithLabel) +
                         window(L"O_Back", L"BUTTON")) +
              window(L"Frage", L"", L"",
                     window(L"US_LABEL", L"LABEL", L"<LABEL_PARAMS TEXT_ID=\"US_TEXT\"/>") +
                         window(L"US_OK", L"BUTTON") + window(L"US_CANCEL", L"BUTTON")) +
              window(L"FileNoteMenu", L"", L"",
                     window(L"FN_Title", L"LABEL") + window(L"FN_Text", L"LABEL") +
                         window(L"FN_OK", L"BUTTON")),
          menu(L"HAUPTMENU", L"HauptMenu") + menu(L"OPTIONENMENU", L"Optionen") +
              menu(L"USE_SETTINGS_MENU", L"Frage") + menu(L"FILENOTEMENU", L"FileNoteMenu"),
          L"<PROFILE ACTIVE_PROFIL=\"A\"><PROFIL NAME=\"A\"/></PROFILE>");
  }

  static Zelvo::GUISlider& slider(const wchar_t* name) {
    // The cast to a reference throws when the window is not a slider, so a wrong name or type ends
    // the test instead of giving a null pointer.
    return dynamic_cast<Zelvo::GUISlider&>(find(name));
  }
  // Relies on the slider having a label, which SHOW_LABEL in startOptions() asks for.
  static std::wstring labelOf(const wchar_t* name) { return slider(name).getLabel()->getText(); }
  static TimeManagement::MyGlobals& settings() {
    return dynamic_cast<TimeManagement::MyGlobals&>(*graphics_test::engine().getUserGlobals());
  }
  static Zelvo::D3DInterface& device() { return graphics_test::ProgramDevice::d3d(); }
};

TEST_F(OptionsTest, VolumesApplyAtOnceAndTheLabelsShowThemAsWholePercents) {
  startOptions();
  // The setting keeps the fraction while the label cuts it off: 37.8 shows as 37, where rounding
  // would give 38.
  slider(L"SoundSlider").setValue(37.8f);
  EXPECT_FLOAT_EQ(settings().getSoundVolume(), 37.8f);
  EXPECT_EQ(labelOf(L"SoundSlider"), L"Sounds: 37 %");
  slider(L"MusicSlider").setValue(100.0f);
  EXPECT_FLOAT_EQ(settings().getMusicVolume(), 100.0f);
  EXPECT_EQ(labelOf(L"MusicSlider"), L"Music: 100 %");
}

TEST_F(OptionsTest, TheSlidersStartAtTheSettingsInUse) {
  // Set before the screen exists, so the slider can have the 40 only from the settings and not
  // from a change made on it.
  settings().setMusicVolume(40.0f);
  startOptions();
  EXPECT_FLOAT_EQ(slider(L"MusicSlider").getValue(), 40.0f);
  EXPECT_EQ(labelOf(L"MusicSlider"), L"Music: 40 %");
  EXPECT_EQ(labelOf(L"FullscreenSlider"), L"Full screen: off") << "started windowed";
  const Zelvo::GUISlider& modes = slider(L"AufloesungSlider");
  // With a single mode the slider would be disabled and the checks below would mean little.
  ASSERT_GT(device().getDisplayModeList().size(), 1u);
  // The slider's value is an index into the mode list: with four modes it would run from 0 to 3.
  EXPECT_FLOAT_EQ(modes.getMaximum(), static_cast<float>(device().getDisplayModeList().size() - 1));
  EXPECT_EQ(modes.getValue(),
            static_cast<float>(device().findDisplayMode(device().getInitParams()->displayMode)));
  EXPECT_NE(labelOf(L"AufloesungSlider").find(L"800x600"), std::wstring::npos);
  EXPECT_TRUE(modes.getOptions().enabled);
}

// A screen that offers one display mode leaves nothing to choose: the
// slider shows the mode, greyed out, and its knob takes no input.
TEST_F(OptionsTest, OneDisplayModeGreysTheModeSliderOut) {
  // The order matters: the backend is cut down to one mode first, the device reads it on init, and
  // startOptions() then builds the slider from that list.
  platform_->backend().setDisplayModes({{640, 480, 60, 32}});
  Zelvo::D3DInitParams& params = graphics_test::ProgramDevice::params();
  params.displayMode = {640, 480, 60, D3DFMT_X8R8G8B8};
  ASSERT_TRUE(device().init(params));
  ASSERT_EQ(device().getDisplayModeList().size(), 1u);
  startOptions();
  const Zelvo::GUISlider& modes = slider(L"AufloesungSlider");
  EXPECT_FALSE(modes.getOptions().enabled);
  EXPECT_FALSE(modes.getKnob()->isEnabledInChain());
  EXPECT_NE(labelOf(L"AufloesungSlider").find(L"640x480"), std::wstring::npos);
}

TEST_F(OptionsTest, LeavingWithoutAChangeKeepsTheDisplayMode) {
  startOptions();
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  // Connected after the start, so the count covers the click alone. The has_slots base disconnects
  // when this local is destroyed, which it must, as the device's signal lives on.
  ModeChanges changes;
  device().displayModeChanged.connect(&changes, &ModeChanges::onChanged);
  click(L"O_Back");
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");
  EXPECT_EQ(changes.count, 0);
}

// What the player set is written as soon as the options are left, not
// only at exit: a crash later in the session keeps it.
TEST_F(OptionsTest, LeavingWritesTheSettings) {
  startOptions();
  // The settings lie next to the profiles: the folder of profileFile() with the last part of the
  // path exchanged.
  const std::filesystem::path config =
      std::filesystem::path(profileFile()).replace_filename("config.cfg");
  // Removes what may have been written before, so that a file found later can come only from
  // leaving the options. A file that does not exist is no error here.
  std::filesystem::remove(config);
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  slider(L"MusicSlider").setValue(40.0f);
  EXPECT_FALSE(std::filesystem::exists(config)) << "not while the options are open";
  click(L"O_Back");
  ASSERT_EQ(currentMenu(), L"HAUPTMENU");
  Zelvo::XMLNode written;
  ASSERT_TRUE(written.load(platform::win32::fromUtf8(config.string()), 0));
  Zelvo::XMLNode* application = written.getChild(L"API_PARAMS");
  ASSERT_NE(application, nullptr);
  // Reads into a fresh object and not into the engine's settings, which hold the 40 in memory
  // whether or not it reached the disk.
  TimeManagement::MyGlobals read;
  read.load(application);
  EXPECT_FLOAT_EQ(read.getMusicVolume(), 40.0f);
}

// Settings that cannot be written (the save folder read-only) are shown in
// the game's note over the menu the options led back to, until the player
// dismisses it; a failed save of the profiles before that is added to the
// note, each once. "config.cfg" on disk is the one before.
TEST_F(OptionsTest, SettingsThatCannotBeWrittenAreShownInTheGamesNote) {
  startOptions();
  const std::string config =
      std::filesystem::path(profileFile()).replace_filename("config.cfg").string();
  // Puts a complete file on disk while the folder can still be written. Its bytes are kept to be
  // compared after the failed save.
  ASSERT_TRUE(graphics_test::engine().save(platform::win32::fromUtf8(config)));
  const std::string before = testing_support::WorkFolder::read(config);
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  // A changed value makes sure that a save that did get through would show in the comparison.
  slider(L"MusicSlider").setValue(40.0f);
  {
    // The folder is read-only up to the end of this block, so the way back and both profile saves
    // below fail, while the later click on "FN_OK" runs with the folder writable again.
    const game_app_test::ReadOnlyFolder readOnly(saveFolder());
    click(L"O_Back");
    ASSERT_EQ(currentMenu(), L"HAUPTMENU");
    // Leaving leads to the main menu first; the note is opened by the next update.
    game_->update();
    EXPECT_EQ(currentMenu(), L"FILENOTEMENU");
    EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText(),
              L"Settings not saved to " + platform::win32::fromUtf8(config));
    EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Title")).getTextID(), L"FN_TITLE_SETTINGS");
    // Two failures of the same file must add one line to the note, not two.
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(TimeManagement::TimeProfilManager::getInstance()->save());
    }
  }
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText(),
            L"Settings not saved to " + platform::win32::fromUtf8(config) + L"\nNot saved to " +
                platform::win32::fromUtf8(profileFile()));
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Title")).getTextID(), L"FN_TITLE_NOTES")
      << "one title over notes of two kinds";
  EXPECT_EQ(testing_support::WorkFolder::read(config), before);
  // Counts the entries from the first to the end iterator. A temporary file left behind by a
  // failed save would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saveFolder()),
                          std::filesystem::directory_iterator()),
            2)
      << "config.cfg and profile.prf, nothing half written";
  click(L"FN_OK");
  // After the dismissal an update must leave the menu alone; before it, the update would bring the
  // note back.
  menus().activateMenu(L"HAUPTMENU", 0.0);
  game_->update();
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");
}

TEST_F(OptionsTest, LeavingNeverLoopsWhenTheOptionsAreTheOldestMenu) {
  startOptions();
  // Rebuilds the menus without a main menu, so that going back finds nothing older than the
  // options. The windows made by startOptions() stay, which is why "O_Back" can still be clicked.
  menus().clear();
  menus().load(parse(L"<MENUS><GUIMENUS>" + menu(L"OPTIONENMENU", L"Optionen") +
                     menu(L"USE_SETTINGS_MENU", L"Frage") + L"</GUIMENUS></MENUS>"));
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  // The confirmation lies on top of the options, so the way back has a menu to skip and then runs
  // out of menus. It must stop at the options.
  menus().activateMenu(L"USE_SETTINGS_MENU", 0.0);
  click(L"O_Back");
  EXPECT_EQ(currentMenu(), L"OPTIONENMENU");
}

TEST_F(OptionsTest, ANewDisplayModeAsksAndComesBackWhenRefused) {
  startOptions();
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  // A copy, not a reference: the parameters change with the new mode, and the comparisons below
  // need the old one.
  const D3DDISPLAYMODE before = device().getInitParams()->displayMode;
  Zelvo::GUISlider& modes = slider(L"AufloesungSlider");
  // Moves to a neighbouring mode that surely exists: from index 3 to 2, from 0 to 1. The latter
  // needs a list of at least two modes.
  modes.setValue(modes.getValue() > 0.0f ? modes.getValue() - 1.0f : 1.0f);
  click(L"O_Back");
  EXPECT_EQ(currentMenu(), L"USE_SETTINGS_MENU");
  // Comparing widths is enough as long as the two neighbouring modes differ in width.
  EXPECT_NE(device().getInitParams()->displayMode.Width, before.Width);

  // Called by hand, so that the label gets its text without the program's own loop.
  device().updateModeConfirmation();
  // rfind() with position 0 looks only at the start, so this is a test for the prefix; what
  // follows it is left open.
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"US_LABEL")).getText().rfind(L"Back in ", 0), 0u);

  click(L"US_CANCEL");
  EXPECT_EQ(currentMenu(), L"OPTIONENMENU");
  EXPECT_EQ(device().getInitParams()->displayMode.Width, before.Width);
  EXPECT_EQ(modes.getValue(), static_cast<float>(device().findDisplayMode(before)))
      << "the slider shows the mode in use again";
}

TEST_F(OptionsTest, AKeptDisplayModeLeadsToTheMainMenu) {
  startOptions();
  menus().activateMenu(L"OPTIONENMENU", 0.0);
  Zelvo::GUISlider& modes = slider(L"AufloesungSlider");
  modes.setValue(modes.getValue() > 0.0f ? modes.getValue() - 1.0f : 1.0f);
  // The slider's value is used as the list index, and it is read before the click, while it still
  // is the choice made here.
  const D3DDISPLAYMODE chosen = device().getDisplayModeList()[static_cast<int>(modes.getValue())];
  click(L"O_Back");
  click(L"US_OK");
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");
  EXPECT_EQ(device().getInitParams()->displayMode.Width, chosen.Width);
}

// The names of the screenshots in a folder, in order.
std::vector<std::string> screenshotsIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // A directory iterator on a folder that does not exist would throw; such a folder counts as one
  // without screenshots.
  if (!std::filesystem::is_directory(folder)) {
    return names;
  }
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("Screenshot_")) {
      names.push_back(name);
    }
  }
  // The order of a directory iterator is unspecified. The sort is by text, so "Screenshot_10.png"
  // would come before "Screenshot_2.png"; the tests here stay below ten.
  std::sort(names.begin(), names.end());
  return names;
}

void pressKey(unsigned char scanCode) {
  Zelvo::KeyState& keys = Zelvo::DirectInputInterface::getInputState().keyboard;
  // Emits the keyboard's signal directly, so the listeners run before this returns and no real key
  // is needed.
  keys.keyPressed.emit(keys, scanCode);
}

TEST_F(OptionsTest, F7SavesTheScreenInTheWorkingFolderNumberedFromZero) {
  startOptions();
  graphics_test::engine().render.emit();
  // Three presses in a row must take the next free number each time instead of writing over the
  // first picture.
  for (int i = 0; i < 3; ++i) {
    pressKey(0x41);  // F7
  }
  pressKey(0x40);  // F6 takes none
  const std::filesystem::path folder = platform_->folder().path();
  EXPECT_EQ(screenshotsIn(folder),
            (std::vector<std::string>{"Screenshot_0.png", "Screenshot_1.png", "Screenshot_2.png"}));
  for (const std::string& name : screenshotsIn(folder)) {
    // A name alone would also pass for an empty file; the lower bound asks for some content.
    EXPECT_GT(std::filesystem::file_size(folder / name), 100u) << name;
  }
  EXPECT_TRUE(screenshotsIn(saveFolder()).empty());
}

// With the save folder the only one the program may write into, F7 writes
// nothing anywhere and says so in the log.
TEST_F(OptionsTest, F7WhereTheWorkingFolderCannotBeWrittenLogsTheFailureAndWritesNothing) {
  startOptions();
  graphics_test::engine().render.emit();
  struct SaveFolderOnly {
    // Holds the restriction for one block. The destructor lifts it again even when the block is
    // left early, since the roots are global and would reach into later tests.
    SaveFolderOnly() {
      platform::win32::FileRoots::set({L"."},
                                      {Zelvo::ApplicationInfo::getInstance()->getSaveDirectory()});
    }
    ~SaveFolderOnly() { platform::win32::FileRoots::clear(); }
  };
  {
    const SaveFolderOnly roots;
    pressKey(0x41);
  }
  // Both folders are looked at after the restriction is lifted: the picture must not have gone to
  // the save folder in place of the working folder.
  EXPECT_TRUE(screenshotsIn(platform_->folder().path()).empty());
  EXPECT_TRUE(screenshotsIn(saveFolder()).empty());
  EXPECT_NE(platform_->log("logfile.log").find("could not be written into the working folder"),
            std::string::npos)
      << platform_->log("logfile.log");
}

}  // namespace
}  // namespace screens_test
