// Menu changes: the game's reaction to each menu the menu flow activates.

#include <string>

#include <core/ZelvoEngine.h>
#include <game/app/MenuWindows.h>
#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEventManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace {

// The game clock's pause slot of the pause menu.
constexpr unsigned char kPauseMenuSlot = 1;

// A level event the game fires with an empty bundle; a level without it is
// no error.
void callLevelEvent(const std::wstring& name) {
  TimeManagement::TimeEventManager::callEvent(name, TimeManagement::TimeEventParams());
}

}  // namespace

void TimeManagementSpiel::onMenuChanged(Zelvo::GUIMenuN& menu, Zelvo::GUIMenuN* previous) {
  const std::wstring& name = menu.getName();
  const std::wstring before = previous ? previous->getName() : std::wstring();
  // The last day's win ends the story, in place of the dialog that opens a
  // next day: the end's scene, then the trophy hall over the town map.
  if (name == L"AUSWERTUNGMENU_WIN" && isStorysLastDay() &&
      story_.showEnd([this] { showAbove(L"LEVELAUSWAHLMENU", L"TROPHYMENU"); })) {
    callLevelEvent(L"ON_PAUSE");
    return;
  }
  saveSettingsOnLeavingOptions(before, name);
  if (before == L"TUTORIALMENU" && name != L"TUTORIALMENU" && !keepLevelTutorial_) {
    tutorialController_->stop();
  }
  if (!suppressTutorialOffers_) {
    offerTutorials(name);
  }

  levelViews_.onMenuShown(name);
  if (name == L"TUTORIALMENU") {
    tutorialHelp_.open();
  }
  // A new highscore's card stands over the board, which shows the table as
  // it is until the new entry's name is given.
  if (name == L"HIGHSCOREMENU" || name == L"NEUERHIGHSCORE") {
    highscores_.fillTable();
  }
  if (name == L"INGAMEMENU") {
    // Back from the pause menu (its clock slot is still set here) the level
    // script hears that the pause ended.
    if (engine_->getPerfTimer().isPaused(kPauseMenuSlot)) {
      callLevelEvent(L"ON_PAUSE_END");
    }
  }
  if (name == L"LEVELAUSWAHLMENU") {
    levelLoader_->loadByName(L"LevelAuswahl");
  }
  if (name == L"TROPHYMENU") {
    levelLoader_->loadByName(L"Trophy");
  }
  if (name == L"AUSWERTUNGMENU_WIN" || name == L"AUSWERTUNGMENU_LOSE" ||
      name == L"AUSWERTUNGMENU_SURVIVAL") {
    callLevelEvent(L"ON_PAUSE");
  }
  if (before == L"PAUSEMENU") {
    engine_->getPerfTimer().setPause(kPauseMenuSlot, false);
  }
  if (name == L"PAUSEMENU") {
    engine_->getPerfTimer().setPause(kPauseMenuSlot, true);
    callLevelEvent(L"ON_PAUSE");
  }
  if (name == L"PROFILMENU") {
    TimeManagement::hookGoalReached(*gui_, L"P_ProfileMenue", this,
                                    &TimeManagementSpiel::onProfileMenuGoalReached);
  }
  if (name == L"OPTIONENMENU") {
    options_.onShown();
  }
  if (name == L"HILFEMENU") {
    help_.open();
  }
  if (name == L"CREDITSMENU") {
    credits_.open();
  }

  music_.follow(name);
}

bool TimeManagementSpiel::isStorysLastDay() const {
  return levelLoader_->isNumbered() &&
         levelLoader_->getNumber() == TimeManagement::StoryScene::kLastDay;
}

void TimeManagementSpiel::offerTutorials(const std::wstring& menu) {
  // The controller shows only tutorials that exist and that the profile
  // still wants; one asked for while another runs waits its turn.
  const D3DXVECTOR2 nowhere(0.0f, 0.0f);
  if (menu == L"SPIELARTMENU") {
    tutorialController_->showTutorial(L"STORY_START", false, nowhere);
  }
  tutorialController_->showTutorial(L"TUTORIALMENU", false, nowhere);
  tutorialController_->showTutorial(menu, false, nowhere);
}
