#include "game/app/TimeManagementSpiel.h"

#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/MeasureManager.h>
#include <core/MeasureTime.h>
#include <core/ZelvoEngine.h>
#include <game/app/MenuPictures.h>
#include <game/app/MyGlobals.h>
#include <game/app/Profil.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <game/app/TimeUnlockClassManager.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIButton.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutorialManager.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/win32/Windows.h>

TimeManagementSpiel::TimeManagementSpiel(const std::function<void()>& loadOwnData)
    : engine_(Zelvo::ZelvoEngine::getInstance()),
      device_(Zelvo::D3DInterface::getInstance()),
      renderManager_(engine_->getRenderManager()),
      gui_(Zelvo::GUISystem::getInstance()),
      menus_(Zelvo::GUIMenuManagerN::getInstance()),
      levelViews_(device_->getSprite(), *gui_, *menus_),
      unlocks_(TimeManagement::TimeUnlockClassManager::getInstance()),
      profiles_(TimeManagement::TimeProfilManager::getInstance()),
      counters_(TimeManagement::TimeCounterManager::getInstance()),
      levelLoader_(TimeManagement::TimeLevelLoader::getInstance()),
      tutorialController_(TimeManagement::TimeTutorialController::getInstance()),
      tutorials_(Zelvo::TutorialManager::getInstance()),
      loading_(*engine_, *device_),
      profileScreen_(*gui_, *menus_, engine_->getTextManager(), *profiles_, *tutorialController_),
      options_(*engine_, *device_, *gui_, *menus_,
               [this](const std::wstring& cue) { playDefaultCue(cue); }),
      highscores_(*gui_, *menus_, *profiles_, [this] { return makeDefaultProfileName(); }),
      help_(*gui_, *device_),
      credits_(*gui_, *engine_),
      tutorialHelp_(*gui_),
      story_(*gui_, *menus_) {
  Zelvo::profilingEnabled = false;
  Zelvo::MeasureTime stopwatch;
  Zelvo::LogScope bracket(Zelvo::globalLog(), L"TimeManagementSpiel::TimeManagementSpiel",
                          Zelvo::LogLevel::Essential);

  connectEngine();
  connectDevice();
  connectInput();
  connectProfilesAndGui();

  settings_ = dynamic_cast<TimeManagement::MyGlobals*>(engine_->getUserGlobals());
  showWindow();
  loading_.showSplash();
  if (!loadData(stopwatch)) {
    return;
  }
  bracket.leave();

  levelViews_.createTargets();
  menus_->menuChanged.connect(this, &TimeManagementSpiel::onMenuChanged);
  connectWindowClicks();

  profiles_->load();
  // The starting table runs from 1000 to 10000 points.
  profiles_->fillHighscores(10, engine_->getTextManager().getString(L"PLAYERNAME_HS"), 1000.0f,
                            1000.0f);
  rebuildProfileList();
  initOptionsWindows();
  // The full bar's frame waits for the font files to settle: the concrete
  // game's files are read and the first menu's pictures decoded before it,
  // not after it or in the menu's first frame.
  if (loadOwnData) {
    loadOwnData();
  }
  if (const Zelvo::GUIMenuN* first = menus_->findMenu(firstMenuName())) {
    TimeManagement::decodeMenuPictures(*first);
  }
  if (!setLoadingProgress(1.0f, true)) {
    return;
  }
  openFirstMenu();
  showUnseenFileNote();
  // The time spent loading does not become the first time step.
  engine_->getPerfTimer().update();
  engine_->getPerfTimer().update();
}

TimeManagementSpiel::~TimeManagementSpiel() {
  // The held windows, profile and music, the level views, the camera and
  // the cursor list go with the members; the receiver base then drops every
  // connection still made.
}

void TimeManagementSpiel::initOptionsWindows() {
  options_.initWindows(settings_);
  profileScreen_.initTutorialCheckboxes();
}

void TimeManagementSpiel::connectEngine() {
  // Through the virtual members, so that the concrete game's overrides run.
  engine_->update.connect(this, &TimeManagementSpiel::update);
  engine_->render.connect(this, &TimeManagementSpiel::render);
  engine_->setRenderRate(30.0);
  engine_->setUpdateRate(60.0);
}

void TimeManagementSpiel::connectDevice() {
  device_->resolutionDegraded.connect(this, &TimeManagementSpiel::onResolutionDegraded);
  device_->modeConfirmAsk.connect(this, &TimeManagementSpiel::onDisplayModeConfirmAsk);
  device_->modeConfirmDone.connect(this, &TimeManagementSpiel::onDisplayModeConfirmDone);
  device_->modeConfirmSeconds.connect(this, &TimeManagementSpiel::onDisplayModeConfirmCountdown);
}

void TimeManagementSpiel::connectInput() {
  Zelvo::InputState& input = Zelvo::DirectInputInterface::getInputState();
  input.keyboard.keyPressed.connect(this, &TimeManagementSpiel::onKeyPressed);
  input.mouse.buttonPressed.connect(this, &TimeManagementSpiel::onMouseDown);
  input.mouse.buttonReleased.connect(this, &TimeManagementSpiel::onMouseUp);
  input.mouse.axisMoved.connect(this, &TimeManagementSpiel::onMouseMove);
  engine_->windowMessage.connect(this, &TimeManagementSpiel::onWindowMessage);
}

void TimeManagementSpiel::connectProfilesAndGui() {
  engine_->activation.connect(this, &TimeManagementSpiel::onWindowActivated);
  profiles_->profilesChanged.connect(this, &TimeManagementSpiel::rebuildProfileList);
  profiles_->activeProfileChanged.connect(this, &TimeManagementSpiel::onActiveProfileChanged);
  profiles_->saveFailed.connect(this, &TimeManagementSpiel::onFileNotSaved);
  options_.settingsNotSaved.connect(this, &TimeManagementSpiel::onSettingsNotSaved);
  profiles_->damageFound.connect(this, &TimeManagementSpiel::onProfilesDamaged);
  gui_->mouseOverChanged.connect(this, &TimeManagementSpiel::onHoverChanged);
}

void TimeManagementSpiel::connectTutorialsAndLevels() {
  tutorialController_->tutorialStarted.connect(this, &TimeManagementSpiel::onTutorialStarted);
  tutorialController_->tutorialEnded.connect(this, &TimeManagementSpiel::onTutorialEnded);
  tutorialController_->tutorialCoordinates.connect(this, &TimeManagementSpiel::levelToScreen);
  levelLoader_->levelNumberLoaded.connect(this, &TimeManagementSpiel::onNumberedLevelLoaded);
  levelLoader_->levelNameLoaded.connect(this, &TimeManagementSpiel::onNamedLevelLoaded);
}

void TimeManagementSpiel::connectWindowClicks() {
  // The menu links connected themselves while the menu file was read, so on
  // a click they run before the buttons' own handling. Windows made later
  // are not connected here.
  std::vector<Zelvo::GUIWindow*> windows;
  gui_->collectAllWindows(windows);
  for (Zelvo::GUIWindow* window : windows) {
    window->leftClick.connect(this, &TimeManagementSpiel::onWindowClicked);
  }
  if (Zelvo::GUIWindow* tooltip = gui_->findWindow(L"TOOLTIP")) {
    tooltip->beforeDraw.connect(this, &TimeManagementSpiel::onTooltipDraw);
  }
}

void TimeManagementSpiel::showWindow() {
  const HWND window = engine_->getWindow().getHWND();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
}

const wchar_t* TimeManagementSpiel::firstMenuName() const {
  // The first start: the player makes a profile before anything else.
  const bool anyProfile = profiles_->getActiveProfile() || profiles_->getProfileCount() > 0;
  return anyProfile ? L"HAUPTMENU" : L"NEUESPROFIL";
}

void TimeManagementSpiel::openFirstMenu() {
  if (!profiles_->getActiveProfile() && profiles_->getProfileCount() > 0) {
    profiles_->setActiveProfile(profiles_->getProfile(0));
  }
  if (TimeManagement::Profil* active = profiles_->getActiveProfile()) {
    onActiveProfileChanged(nullptr, active);
    menus_->activateMenu(L"HAUPTMENU", -1.0);
    return;
  }
  // The first start: the player makes a profile before anything else.
  profileScreen_.openFirstProfileDialog();
}
