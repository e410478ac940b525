// The handlers of the game's screens: buttons, options and display modes,
// profiles and help. The start connects them all; what each one does comes
// with the screens themselves, except the new-profile dialog, which the
// first start opens.

#include <game/app/Profil.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeTutorialController.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>

void TimeManagementSpiel::onWindowClicked(Zelvo::GUIWindow& /*window*/) {
  // The buttons by their window names: help pages, profiles, options, the
  // update page, resets, exit, display-mode answers, the level flow and the
  // highscore entry.
}

void TimeManagementSpiel::initOptionsWindows() {
  // The sliders for full screen, resolution and the two volumes, and the
  // tutorial check boxes.
}

void TimeManagementSpiel::onKeyPressed(Zelvo::KeyState& /*keys*/,
                                       const unsigned char& /*scanCode*/) {
  // F7 saves a screenshot.
}

void TimeManagementSpiel::onResolutionDegraded() {
  // Shows "WARNINGMENU".
}

void TimeManagementSpiel::onDisplayModeConfirmAsk() {
  // Shows "USE_SETTINGS_MENU".
}

void TimeManagementSpiel::onDisplayModeConfirmDone(const bool& /*accepted*/) {
  // Back to the main menu, or to the options with the mode in use.
}

void TimeManagementSpiel::onDisplayModeConfirmCountdown(const float& /*seconds*/) {
  // The seconds left, in "US_LABEL".
}

void TimeManagementSpiel::rebuildProfileList() {
  // One button per profile in "P_ProfilePanel".
}

void TimeManagementSpiel::onActiveProfileChanged(TimeManagement::Profil* /*previous*/,
                                                 TimeManagement::Profil* /*current*/) {
  // The unlocks move between the profiles and the registry; the profile
  // list and the tutorial check boxes follow.
}

void TimeManagementSpiel::onProfileMenuGoalReached(Zelvo::GUIWindow& /*window*/,
                                                   Zelvo::GUIAnimationsGoal& /*goal*/) {
  // The profile list scrolls to its start, the active entry in view.
}

void TimeManagementSpiel::openNewProfileDialog() {
  if (pendingProfile_) {
    pendingProfile_->release();
  }
  if (auto* name = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"NP_ProfilName_LABEL"))) {
    name->setTextID(L"NEUES_PROFIL");
  }
  // Tutorial offers and the check boxes act on the profile being made.
  pendingProfile_ = new TimeManagement::Profil(L"");
  pendingProfile_->setShowTutorials(true);
  tutorialController_->setProfileOverride(pendingProfile_);
  // The tutorial check boxes are checked here once the profile screens
  // have them.
  menus_->activateMenu(L"NEUESPROFIL", -1.0);
}

void TimeManagementSpiel::showHelpPage(std::int32_t& /*section*/, std::int32_t& /*page*/) {
  // The page's texture in "H_HELP_FENSTER", its section button marked, the
  // page buttons enabled as far as there are pages.
}

void TimeManagementSpiel::stepHelpPage(std::int32_t& /*section*/, std::int32_t& /*page*/,
                                       const bool& /*forward*/) {
  // The next or previous page, across section borders.
}

void TimeManagementSpiel::fitHelpLabel(Zelvo::GUIWindow& /*window*/) {
  // The help label as high as its text.
}

void TimeManagementSpiel::onHelpMenuGoalReached(Zelvo::GUIWindow& /*window*/,
                                                Zelvo::GUIAnimationsGoal& /*goal*/) {
  // The help text back to its top.
}

void TimeManagementSpiel::fitTutorialHelpText(Zelvo::GUIWindow& /*window*/) {
  // The tutorial help text at least as high as its visible area.
}

void TimeManagementSpiel::onTutorialHelpTextChanged(Zelvo::GUILabel& /*label*/) {
  // A changed tutorial text is fitted and scrolled to its end.
}

void TimeManagementSpiel::onTutorialHelpGoalReached(Zelvo::GUIWindow& /*window*/,
                                                    Zelvo::GUIAnimationsGoal& /*goal*/) {
  // The tutorial help scrolled to its end.
}

void TimeManagementSpiel::onTooltipDraw(Zelvo::GUIWindow& /*window*/, bool& /*draw*/,
                                        bool& /*restencil*/) {
  // A shadow and a light panel under every tooltip.
}
