// The buttons: every window click reaches the game here, after the menu
// links of the same click; the window's name says what it does.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <core/ApplicationInfo.h>
#include <core/ZelvoEngine.h>
#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <platform/win32/Shell.h>
#include <platform/win32/Windows.h>

namespace {}  // namespace

void TimeManagementSpiel::onWindowClicked(Zelvo::GUIWindow& window) {
  if (tutorialController_->onWindowClick(&window)) {
    return;
  }
  // A copy: the actions may close menus and let the window go.
  const std::wstring name = window.getName();
  help_.onWindowClicked(name);
  story_.onWindowClicked(name);

  using Action = void (TimeManagementSpiel::*)();
  static const std::unordered_map<std::wstring, Action> kActions = {
      {L"P_NEUButton", &TimeManagementSpiel::openNewProfileDialog},
      {L"P_DELButton", &TimeManagementSpiel::askDeleteActiveProfile},
      {L"DP_OK", &TimeManagementSpiel::deleteActiveProfile},
      {L"P_Back", &TimeManagementSpiel::leaveProfileMenu},
      {L"NP_CancelButton", &TimeManagementSpiel::cancelNewProfile},
      {L"NP_OKButton", &TimeManagementSpiel::createPendingProfile},
      {L"O_UPDATE", &TimeManagementSpiel::openUpdatePage},
      {L"O_Back", &TimeManagementSpiel::leaveOptions},
      {L"ResetStory", &TimeManagementSpiel::resetStory},
      {L"H_ResetTut", &TimeManagementSpiel::resetTutorials},
      {L"H_Exit", &TimeManagementSpiel::exitGame},
      {L"US_OK", &TimeManagementSpiel::acceptDisplayMode},
      {L"US_CANCEL", &TimeManagementSpiel::refuseDisplayMode},
      {L"P_NEUSTART", &TimeManagementSpiel::restartLevel},
      {L"AL_Restart", &TimeManagementSpiel::restartLevel},
      {L"AW_NextLevel", &TimeManagementSpiel::loadNextLevel},
      {L"SA_Survival", &TimeManagementSpiel::startSurvival},
      {L"AS_Back", &TimeManagementSpiel::leaveSurvivalEvaluation},
      {L"NH_OKButton", &TimeManagementSpiel::storeNewHighscore},
      {L"FN_OK", &TimeManagementSpiel::onFileNoteSeen},
  };
  const auto action = kActions.find(name);
  if (action != kActions.end()) {
    (this->*action->second)();
  }
}

// Without a browser to open the page in, the player is given its address.
void TimeManagementSpiel::openUpdatePage() {
  const std::wstring& page = engine_->getApplicationInfo()->getUpdatePage();
  const HINSTANCE opened = ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOW);
  if (reinterpret_cast<std::intptr_t>(opened) <= 32) {
    onNoBrowser(page);
  }
}

void TimeManagementSpiel::resetStory() {
  if (TimeManagement::Profil* profile = tutorialController_->getProfile()) {
    profile->resetStory();
  }
}

void TimeManagementSpiel::resetTutorials() {
  if (TimeManagement::Profil* profile = tutorialController_->getProfile()) {
    profile->resetTutorials();
  }
}

void TimeManagementSpiel::exitGame() {
  engine_->quit(0);
}

void TimeManagementSpiel::restartLevel() {
  levelLoader_->reload();
  showLoadedLevel();
}

void TimeManagementSpiel::loadNextLevel() {
  if (levelLoader_->loadNext()) {
    showLoadedLevel();
  } else {
    menus_->activateMenu(L"LEVELAUSWAHLMENU", -1.0);
  }
}

void TimeManagementSpiel::startSurvival() {
  levelLoader_->loadByName(L"Survival");
  showLoadedLevel();
}

// A level that opens with a tutorial has its menu up already, the tutorial's
// note over it, and a day that opens with its story scene shows the level's
// menu once the player goes on; bringing the level's menu now would close
// the note or the scene before the player read it.
void TimeManagementSpiel::showLoadedLevel() {
  if (!tutorialController_->isRunning() && !story_.isShown()) {
    menus_->activateMenu(L"INGAMEMENU", -1.0);
  }
}

void TimeManagementSpiel::leaveSurvivalEvaluation() {
  const TimeManagement::TimeCounter* score = counters_->findCounter(L"SCORE");
  // The trophy room lies under the highscore menus in the history, so that
  // going back shows it.
  showAbove(L"TROPHYMENU", score && highscores_.offerEntry(score->getValue()) ? L"NEUERHIGHSCORE"
                                                                              : L"HIGHSCOREMENU");
}

void TimeManagementSpiel::showAbove(const wchar_t* beneath, const wchar_t* menu) {
  suppressTutorialOffers_ = true;
  menus_->activateMenu(beneath, -1.0);
  suppressTutorialOffers_ = false;
  menus_->activateMenu(menu, -1.0);
}
