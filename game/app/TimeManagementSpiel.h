#pragma once
// The generic game class: the one object that ties the engine to the game.
//
// The program builds the concrete game (Brevlund, derived from this class)
// once the engine has started and destroys it when the main loop has ended.
// Its constructor does the whole start of the game: it connects to the
// engine, the device, the input, the profiles and the GUI, shows the
// publisher splash, loads every data file with a progress bar and opens the
// first menu ("HAUPTMENU", or "NEUESPROFIL" while no profile exists). While it
// lives, the engine's update and render steps run the game. Being a
// receiver, it takes every one of its connections with it when destroyed.
//
// Its work is spread over files by concern: construction and the loading
// steps (TimeManagementSpiel.cpp, TimeManagementSpielLoading.cpp), the frame
// (TimeManagementSpielFrame.cpp), the mouse (TimeManagementSpielMouse.cpp),
// menu changes (TimeManagementSpielMenus.cpp), the buttons
// (TimeManagementSpielButtons.cpp), the keys: the screenshot key, any key
// on a story scene and the keyboard's layout (TimeManagementSpielScreenshot.cpp), and the tooltips
// (TimeManagementSpielTooltips.cpp). The screens of the start, the profile
// screens, the options, the highscores, the help screen, the credits, the
// tutorial menu's help text and the story's scenes are classes of their own
// (LoadingScreen, ProfileScreen, OptionsScreen, HighscoreScreen, HelpScreen,
// CreditsScreen, TutorialHelpText, StoryScene), as is the music under the
// menus (MenuMusic) and the level's views (LevelViews); the game's members of
// the same names forward to them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <game/app/CreditsScreen.h>
#include <game/app/HelpScreen.h>
#include <game/app/HighscoreScreen.h>
#include <game/app/LevelViews.h>
#include <game/app/LoadingScreen.h>
#include <game/app/MenuMusic.h>
#include <game/app/OptionsScreen.h>
#include <game/app/ProfileScreen.h>
#include <game/app/StoryScene.h>
#include <game/app/TimeLevelHost.h>
#include <game/app/TutorialHelpText.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>
#include <platform/d3dx9/D3DXVector.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {
class D3DInterface;
class GUIAnimationsGoal;
class GUICheckboxButton;
class GUILabel;
class GUIMenuManagerN;
class GUIMenuN;
class GUISlider;
class GUISystem;
class GUIWindow;
class KeyState;
class MeasureTime;
class MouseState;
class RenderManager;
class Texture2D;
class TutorialManager;
class XMLNode;
class ZelvoEngine;
}  // namespace Zelvo

namespace TimeManagement {
class MyGlobals;
class Profil;
class TimeCounterManager;
class TimeLevelLoader;
class TimeProfilManager;
class TimeTutorialController;
class TimeUnlockClassManager;
}  // namespace TimeManagement

class TimeManagementSpiel : public sigslot::has_slots<> {
 public:
  // Only after the engine started. A close request during the start leaves
  // the rest of the start undone and the engine told to quit.
  // `loadOwnData`, when given, reads the concrete game's own files after the
  // game's data files and before the full bar's frame, which waits for the
  // font files anyway.
  explicit TimeManagementSpiel(const std::function<void()>& loadOwnData = {});
  ~TimeManagementSpiel() override;
  TimeManagementSpiel(const TimeManagementSpiel&) = delete;
  TimeManagementSpiel& operator=(const TimeManagementSpiel&) = delete;

  // The engine's update step (60 per second).
  virtual void update();
  // The engine's render step (30 per second): one whole frame.
  virtual void render();

  // Moves the loading screen's bar; with `draw` also shows a loading frame.
  // False once the program was asked to quit.
  bool setLoadingProgress(const float& ratio, bool draw) {
    return loading_.setProgress(ratio, draw);
  }
  // One frame of the loading picture.
  void drawLoadingScreen() { loading_.draw(); }

  // The main window became active (true) or inactive (false).
  void onWindowActivated(const bool& active);
  // A game tutorial strip holds the level still while it runs.
  void onTutorialStarted();
  void onTutorialEnded();
  void onNumberedLevelLoaded(const std::uint32_t& number);
  void onNamedLevelLoaded(const std::wstring& name);

  // The mouse, forwarded to the GUI and turned into clicks on level objects.
  void onMouseDown(Zelvo::MouseState& mouse, const Zelvo::ZelvoMouseButton& button);
  void onMouseUp(Zelvo::MouseState& mouse, const Zelvo::ZelvoMouseButton& button);
  void onMouseMove(Zelvo::MouseState& mouse, const Zelvo::ZelvoAchse& axis);
  void onHoverChanged(Zelvo::GUIWindow* window);
  // Between the screen and the level of the active level view.
  D3DXVECTOR2 screenToLevel(const D3DXVECTOR2& point) const {
    return levelViews_.screenToLevel(point);
  }
  void levelToScreen(D3DXVECTOR2& point) { point = levelViews_.levelToScreen(point); }

  void onMenuChanged(Zelvo::GUIMenuN& menu, Zelvo::GUIMenuN* previous);

  // The game's screens: buttons, options and display modes, profiles, help.
  void onWindowClicked(Zelvo::GUIWindow& window);
  void initOptionsWindows();
  void saveSettingsOnLeavingOptions(const std::wstring& from, const std::wstring& to) {
    options_.onMenuChanged(from, to);
  }
  void onKeyPressed(Zelvo::KeyState& keys, const unsigned char& scanCode);
  // A keyboard layout switched while the game runs: typing follows it.
  void onWindowMessage(HWND& hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam);
  void onResolutionDegraded() { options_.onResolutionDegraded(); }
  void onDisplayModeConfirmAsk() { options_.onDisplayModeConfirmAsk(); }
  void onDisplayModeConfirmDone(const bool& accepted) {
    options_.onDisplayModeConfirmDone(accepted);
  }
  void onDisplayModeConfirmCountdown(const float& seconds) {
    options_.onDisplayModeConfirmCountdown(seconds);
  }
  void onFullscreenSliderChanged(Zelvo::GUISlider& slider, const float& value) {
    options_.onFullscreenSliderChanged(slider, value);
  }
  void onResolutionSliderChanged(Zelvo::GUISlider& slider, const float& value) {
    options_.onResolutionSliderChanged(slider, value);
  }
  void onSoundSliderChanged(Zelvo::GUISlider& slider, const float& value) {
    options_.onSoundSliderChanged(slider, value);
  }
  void onMusicSliderChanged(Zelvo::GUISlider& slider, const float& value) {
    options_.onMusicSliderChanged(slider, value);
  }
  void rebuildProfileList() { profileScreen_.rebuildList(); }
  void onActiveProfileChanged(TimeManagement::Profil* previous, TimeManagement::Profil* current) {
    profileScreen_.onActiveProfileChanged(previous, current);
  }
  void onProfileMenuGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal) {
    profileScreen_.onMenuGoalReached(window, goal);
  }
  void onProfileButtonClicked(Zelvo::GUIWindow& window) { profileScreen_.onEntryClicked(window); }
  void openNewProfileDialog() { profileScreen_.openNewProfileDialog(); }
  std::wstring makeDefaultProfileName() const { return profileScreen_.makeDefaultName(); }
  void onTutorialCheckboxChanged(Zelvo::GUICheckboxButton& button) {
    profileScreen_.onTutorialCheckboxChanged(button);
  }
  void showHelpPage(std::int32_t& section, std::int32_t& page) { help_.showPage(section, page); }
  void stepHelpPage(std::int32_t& section, std::int32_t& page, const bool& forward) {
    help_.stepPage(section, page, forward);
  }
  void fitHelpLabel(Zelvo::GUIWindow& window) { help_.fitLabel(window); }
  void onHelpMenuGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal) {
    help_.onMenuGoalReached(window, goal);
  }
  void fitTutorialHelpText(Zelvo::GUIWindow& window) { tutorialHelp_.fit(window); }
  void onTutorialHelpTextChanged(Zelvo::GUILabel& label) { tutorialHelp_.onTextChanged(label); }
  void onTutorialHelpGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal) {
    tutorialHelp_.onGoalReached(window, goal);
  }
  void scrollTutorialHelpToEnd() { tutorialHelp_.scrollToEnd(); }
  // The player's note: "profile.prf" or "config.cfg" could not be written,
  // "profile.prf" was found damaged (`path` is where the copy of it was
  // kept), or no web browser could be opened for the update page. The note
  // comes over the current menu at the next step (a note found while
  // loading: over the first menu), and back over any menu that takes its
  // place, until the player dismisses it; notes that come before that are
  // added to it, one to a line, under a title of their kind (one for all
  // when the kinds differ). A file's place too long for a line of the note
  // is shortened in its middle.
  void onFileNotSaved(const std::wstring& path);
  void onSettingsNotSaved(const std::wstring& path);
  void onProfilesDamaged(const std::wstring& path);
  void onNoBrowser(const std::wstring& address);
  struct NoteKind {
    const wchar_t* titleId;
    const wchar_t* textId;  // a format with one %s for the place
    bool shortenPlace;
  };
  bool fillNote(const NoteKind& kind, const std::wstring& place);
  void showUnseenFileNote();
  void onFileNoteSeen() { fileNoteUnseen_ = false; }
  void onTooltipDraw(Zelvo::GUIWindow& window, bool& draw, bool& restencil);

 protected:
  // Whether the menu of that name exists and is active.
  bool isMenuActive(const std::wstring& name) const;
  // Advances the loaded level by a whole number of level steps.
  void advanceLevel(double step);
  // A press the level script let through: the level object under the point
  // is clicked, marked or double-clicked (left button), or every marked
  // object is unmarked (any other button).
  void pressLevelObject(const D3DXVECTOR2& screenPoint, const Zelvo::ZelvoMouseButton& button);
  // Renders the level view of every active level menu into its target.
  void renderLevelViews() { levelViews_.render(); }
  // The PAUSE veil over the whole screen; inside a sprite batch.
  void drawPauseVeil();
  // The game's cursor at the mouse while the system cursor is hidden;
  // inside a sprite batch.
  void drawCursor(const D3DXVECTOR2& mouse);

  bool active_ = true;
  Zelvo::ZelvoEngine* engine_;
  Zelvo::D3DInterface* device_;
  Zelvo::RenderManager* renderManager_;
  Zelvo::GUISystem* gui_;
  std::vector<Zelvo::Texture2D*> cursorTextures_;  // owned by the texture manager
  TimeManagement::MyGlobals* settings_ = nullptr;
  std::uint32_t lastClickTick_ = 0;
  Zelvo::GUIMenuManagerN* menus_;
  TimeManagement::LevelViews levelViews_;
  TimeManagement::TimeUnlockClassManager* unlocks_;
  TimeManagement::TimeProfilManager* profiles_;
  TimeManagement::TimeCounterManager* counters_;
  bool fileNoteUnseen_ = false;
  std::wstring noteTitleId_;  // the title of the notes not seen yet
  TimeManagement::TimeLevelLoader* levelLoader_;
  TimeManagement::TimeTutorialController* tutorialController_;
  // The level script's way to the game and the level objects' to the script.
  TimeManagement::TimeLevelHost levelHost_;
  Zelvo::TutorialManager* tutorials_;
  bool suppressTutorialOffers_ = false;
  // While the level's screen comes after a load, a tutorial strip the
  // level's start showed is not stopped by the change of menus.
  bool keepLevelTutorial_ = false;
  TimeManagement::MenuMusic music_;
  double levelTime_ = 0.0;
  double levelStep_ = 1.0 / 60.0;
  TimeManagement::LoadingScreen loading_;
  TimeManagement::ProfileScreen profileScreen_;
  TimeManagement::OptionsScreen options_;
  TimeManagement::HighscoreScreen highscores_;
  TimeManagement::HelpScreen help_;
  TimeManagement::CreditsScreen credits_;
  TimeManagement::TutorialHelpText tutorialHelp_;
  TimeManagement::StoryScene story_;

 private:
  void connectEngine();
  void connectDevice();
  void connectInput();
  void connectProfilesAndGui();
  void connectTutorialsAndLevels();
  void connectWindowClicks();
  void showWindow();
  // The loading steps in their order; false when a quit cut them short.
  bool loadData(Zelvo::MeasureTime& stopwatch);
  // The menu openFirstMenu opens: the main menu, or the new-profile dialog
  // while no profile exists.
  const wchar_t* firstMenuName() const;
  void openFirstMenu();
  // Plays a cue of the default sound bank, letting it play on by itself.
  void playDefaultCue(const std::wstring& cue);
  // Parts of the reaction to a menu change.
  void offerTutorials(const std::wstring& menu);
  // The buttons' actions.
  void askDeleteActiveProfile() { profileScreen_.askDeleteActiveProfile(); }
  void showLoadedLevel();
  // The in-game screen of the level just loaded, with the tutorial strip its
  // start showed over it.
  void showLevelScreen();
  // Whether the level just won is the story's last day.
  bool isStorysLastDay() const;
  void deleteActiveProfile() { profileScreen_.deleteActiveProfile(); }
  void leaveProfileMenu() { profileScreen_.leave(); }
  void cancelNewProfile() { profileScreen_.cancelNewProfile(); }
  void createPendingProfile() { profileScreen_.createPendingProfile(); }
  void openUpdatePage();
  void leaveOptions() { options_.leave(); }
  void resetStory();
  void resetTutorials();
  void exitGame();
  void acceptDisplayMode() { options_.acceptDisplayMode(); }
  void refuseDisplayMode() { options_.refuseDisplayMode(); }
  void restartLevel();
  void loadNextLevel();
  void startSurvival();
  void leaveSurvivalEvaluation();
  void storeNewHighscore() { highscores_.storeEntry(); }
  // Activates `menu` after `beneath` (which going back from it shows),
  // without offering tutorials for `beneath`.
  void showAbove(const wchar_t* beneath, const wchar_t* menu);
  void saveScreenshot();
};
