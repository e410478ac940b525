/*
 * Shows the profile manager's profiles as a list of buttons and carries out choosing, creating and
 * deleting them. A click on an entry just asks the manager for another active profile;
 * onActiveProfileChanged then moves the unlocks, the entry styles, the tutorial controller and the
 * check boxes over to it. A profile in the making belongs to pendingProfile_ until it is detached
 * and handed to the manager, and meanwhile the tutorial controller is pointed at it.
 * firstProfileMode_ decides whether the dialog may be cancelled and which menu follows it.
 */
#include "game/app/ProfileScreen.h"

#include <string>

#include <core/Text.h>
#include <core/TextManager.h>
#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <gui/GUIButton.h>
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISystem.h>

namespace TimeManagement {

namespace {

// The check box of the new-profile dialog, last of the three.
constexpr std::size_t kProfileDialogCheckbox = 2;
// The order matters: kProfileDialogCheckbox is an index into this array and into
// tutorialCheckboxes_, which is filled in step with it.
const wchar_t* const kProfileTutorialCheckboxNames[] = {L"T_HELP_CHECKBOX_1", L"H_HELP_CHECKBOX_2",
                                                        L"NP_HELP_CHECKBOX_3"};

// Null when the window is missing or is no scroll panel; the callers then leave the view alone.
Zelvo::GUIScrollPanel* findProfilePanel(const Zelvo::GUISystem& gui) {
  return dynamic_cast<Zelvo::GUIScrollPanel*>(gui.findWindow(L"P_ProfilePanel"));
}

}  // namespace

ProfileScreen::ProfileScreen(Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus,
                             Zelvo::TextManager& texts, TimeProfilManager& profiles,
                             TimeTutorialController& tutorials)
    : gui_(gui), menus_(menus), texts_(texts), profiles_(profiles), tutorials_(tutorials) {}

// Defined here because the header just declares Profil and GUIButton, while destroying the
// Retained members needs the full types.
ProfileScreen::~ProfileScreen() = default;

void ProfileScreen::rebuildList() {
  Zelvo::releaseAll(entries_);
  // This bare pointer refers to one of the entries just released, so it is cleared even if the
  // panel turns out to be missing.
  activeEntry_ = nullptr;
  Zelvo::GUIWindow* panel = gui_.findWindow(L"P_ProfilePanel");
  if (!panel) {
    return;
  }
  panel->releaseChildren();
  panel->getOptions().setLayoutManager(L"DEFAULT");
  if (const auto* vorlage =
          dynamic_cast<const Zelvo::GUIButton*>(gui_.findVorlage(L"P_ProfilNameVorlage"))) {
    for (unsigned int i = 0; i < profiles_.getProfileCount(); ++i) {
      Profil* profile = profiles_.getProfile(i);
      auto* entry = new Zelvo::GUIButton(*vorlage);
      if (Zelvo::GUILabel* label = entry->getLabel()) {
        label->setText(profile->getName());
      }
      // Stored as a bare pointer, which styleEntries compares and onEntryClicked casts back to
      // Profil, so an entry must not be used once its profile is gone.
      entry->setUserData(profile);
      // The fill layout stacks the entries from the top.
      Zelvo::GUIOptions& options = entry->getOptions();
      options.visible = true;
      options.layoutParam = L"TOP";
      options.usableForLayoutManager = true;
      entry->leftClick.connect(this, &ProfileScreen::onEntryClicked);
      entries_.push_back(Zelvo::Retained<Zelvo::GUIButton>::adopt(entry));
      panel->addChild(entry, false, true);
    }
  }
  styleEntries(profiles_.getActiveProfile());
  keepActiveEntryInView();
}

// Sets activeEntry_ when an entry matches but doesn't clear it otherwise, so callers reset it
// first. With a null profile no entry matches, and all get the inactive look.
void ProfileScreen::styleEntries(const Profil* active) {
  for (const Zelvo::Retained<Zelvo::GUIButton>& entry : entries_) {
    const bool isActive = entry->getUserData() == active;
    if (isActive) {
      activeEntry_ = entry.get();
    }
    Zelvo::GUILabel* label = entry->getLabel();
    if (!label) {
      continue;
    }
    label->setFontStyle(isActive ? L"ACTIVE_PROFIL_NORMAL" : L"INACTIVE_PROFIL_NORMAL", 0);
    label->setFontStyle(isActive ? L"ACTIVE_PROFIL_MARKED" : L"INACTIVE_PROFIL_MARKED", 1);
    label->setFont(isActive ? L"ActiveProfilFont" : L"ProfilFont");
  }
}

void ProfileScreen::keepActiveEntryInView() {
  if (Zelvo::GUIScrollPanel* panel = findProfilePanel(gui_)) {
    panel->setFocusWindow(activeEntry_);
  }
}

void ProfileScreen::onActiveProfileChanged(Profil* previous, Profil* current) {
  activeEntry_ = nullptr;
  if (previous) {
    // The old profile must take its unlocks back first, because applyUnlocks empties the registry.
    // It therefore still has to exist when this is called.
    previous->storeUnlocks();
  }
  if (!current) {
    return;
  }
  current->applyUnlocks();
  styleEntries(current);
  keepActiveEntryInView();
  tutorials_.setProfileOverride(current);
  // Until initTutorialCheckboxes has found all three boxes, a change of profile leaves them as
  // they are.
  const bool allBoxes = tutorialCheckboxes_[0] && tutorialCheckboxes_[1] && tutorialCheckboxes_[2];
  if (allBoxes) {
    setTutorialCheckboxes(current->isShowTutorials());
  }
}

void ProfileScreen::onEntryClicked(Zelvo::GUIWindow& window) {
  if (auto* profile = static_cast<Profil*>(window.getUserData())) {
    profiles_.setActiveProfile(profile);
  }
}

void ProfileScreen::onMenuGoalReached(Zelvo::GUIWindow& /*window*/,
                                      Zelvo::GUIAnimationsGoal& /*goal*/) {
  Zelvo::GUIScrollPanel* panel = findProfilePanel(gui_);
  if (!panel) {
    return;
  }
  // Scrolled far past the end, the panel's settling brings the list's
  // beginning back into view.
  panel->updateLayout();
  panel->update(0.0);
  panel->setScrollPosition(100000.0f, 100000.0f);
  panel->update(0.0);
  // The active entry is named again after the jump and its settling, so that the scrolling doesn't
  // have the last word.
  panel->setFocusWindow(activeEntry_);
}

void ProfileScreen::openNewProfileDialog() {
  pendingProfile_.reset();
  if (auto* name = dynamic_cast<Zelvo::GUILabel*>(gui_.findWindow(L"NP_ProfilName_LABEL"))) {
    // This text stands for a name not yet entered; createPendingProfile compares the label with it
    // and then chooses a default name.
    name->setTextID(L"NEUES_PROFIL");
  }
  setPrompt(L"NP_PROMPT");
  // Tutorial offers and the check boxes act on the profile being made.
  pendingProfile_ = Zelvo::Retained<Profil>::adopt(new Profil(L""));
  pendingProfile_->setShowTutorials(true);
  tutorials_.setProfileOverride(pendingProfile_.get());
  setTutorialCheckboxes(true);
  menus_.activateMenu(L"NEUESPROFIL", -1.0);
}

void ProfileScreen::setPrompt(const wchar_t* textId) {
  if (auto* prompt = dynamic_cast<Zelvo::GUILabel*>(gui_.findWindow(L"NP_Prompt"))) {
    prompt->setTextID(textId);
  }
}

// Numbers below the starting one are not tried: with the profiles "Player 1" and "Player 3" the
// count starts at 3, finds that taken and returns "Player 4", though "Player 2" is free.
std::wstring ProfileScreen::makeDefaultName() const {
  const Zelvo::Text* text = texts_.getText(L"PLAYERNAME");
  int number = static_cast<int>(profiles_.getProfileCount()) + 1;
  std::wstring name = text ? text->format(1, number) : L"Player" + std::to_wstring(number);
  while (profiles_.findProfile(name)) {
    ++number;
    std::wstring next = text ? text->format(1, number) : std::wstring();
    // A text without the number would name every candidate alike.
    if (next.empty() || next == name) {
      next = L"PLAYER" + std::to_wstring(number);
    }
    // A text that always reads "Hero" still comes to an end: if "Hero" is taken at 1, number 2
    // gives "Hero" again and so "PLAYER2". If that is taken too, 3 gives "Hero" and 4 gives
    // "PLAYER4".
    name = next;
  }
  return name;
}

void ProfileScreen::openFirstProfileDialog() {
  // Stays set until createPendingProfile or leave has supplied a profile; until then
  // cancelNewProfile refuses to close the dialog.
  firstProfileMode_ = true;
  openNewProfileDialog();
}

void ProfileScreen::askDeleteActiveProfile() {
  const Profil* active = profiles_.getActiveProfile();
  if (!active) {
    return;
  }
  const Zelvo::Text* text = texts_.getText(L"DP_TEXT");
  if (auto* label = dynamic_cast<Zelvo::GUILabel*>(gui_.findWindow(L"DP_Text")); label && text) {
    label->setText(text->format(1, active->getName().c_str()));
  }
  menus_.activateMenu(L"DELETEPROFILMENU", -1.0);
}

// Another profile takes the deleted one's place, so that the menus always
// have a player; without one left the new-profile dialog asks for a name.
// The file is written once that screen is up, so that the note about a
// failed write comes over it.
void ProfileScreen::deleteActiveProfile() {
  Profil* active = profiles_.getActiveProfile();
  // Remembered before the removal, since the pointer must not be relied on afterwards, and the
  // save at the end depends on it.
  const bool deleting = active != nullptr;
  if (deleting) {
    profiles_.removeProfile(active);
    if (profiles_.getProfileCount() > 0) {
      profiles_.setActiveProfile(profiles_.getProfile(0));
    }
  }
  if (profiles_.getProfileCount() == 0) {
    openFirstProfileDialog();
  } else {
    menus_.activateMenu(L"PROFILMENU", -1.0);
  }
  if (deleting) {
    profiles_.save();
  }
}

// With an active profile this simply goes to the main menu. With none at all it makes one under a
// default name, without asking, so that the main menu has a player.
void ProfileScreen::leave() {
  if (profiles_.getActiveProfile()) {
    menus_.activateMenu(L"HAUPTMENU", -1.0);
    return;
  }
  if (profiles_.getProfileCount() > 0) {
    // The player chooses one of them first.
    return;
  }
  pendingProfile_.reset();
  pendingProfile_ = Zelvo::Retained<Profil>::adopt(new Profil(makeDefaultName()));
  pendingProfile_->setShowTutorials(true);
  setTutorialCheckboxes(true);
  Profil* profile = pendingProfile_.detach();  // the manager takes it over
  profiles_.addProfile(profile);
  profiles_.setActiveProfile(profile);
  // Saved after the profile was added and made active, so that the file includes it.
  profiles_.save();
  menus_.activateMenu(L"HAUPTMENU", -1.0);
  firstProfileMode_ = false;
}

void ProfileScreen::cancelNewProfile() {
  // Without any profile the dialog is left only with one: the player is
  // told why.
  if (firstProfileMode_) {
    setPrompt(L"NP_NAME_NEEDED");
    return;
  }
  // The tutorial controller is turned back to the active profile before the pending one it pointed
  // at is released.
  tutorials_.setProfileOverride(profiles_.getActiveProfile());
  pendingProfile_.reset();
  menus_.activateMenu(L"PROFILMENU", -1.0);
}

void ProfileScreen::createPendingProfile() {
  // Once the profile is detached below, a second press of the button ends here instead of making
  // another one.
  if (!pendingProfile_) {
    return;
  }
  std::wstring name;
  if (const auto* label =
          dynamic_cast<const Zelvo::GUILabel*>(gui_.findWindow(L"NP_ProfilName_LABEL"))) {
    name = label->getText();
  }
  if (name.empty() || name == texts_.getString(L"NEUES_PROFIL")) {
    // The pending profile is not in the manager yet, so it doesn't count towards the number in its
    // own name.
    name = makeDefaultName();
  }
  Profil* profile = pendingProfile_.detach();  // the manager takes it over
  profile->rename(name);
  profiles_.addProfile(profile);
  profiles_.setActiveProfile(profile);
  // The dialog's box decides over the flag the profile carried so far. A missing box leaves that
  // flag alone, while a box without a button counts as unchecked.
  if (Zelvo::GUICheckbox* box = tutorialCheckboxes_[kProfileDialogCheckbox]) {
    const bool show = box->getButton() && box->getButton()->isChecked();
    profile->setShowTutorials(show);
    setTutorialCheckboxes(show);
  }
  profiles_.save();
  // The mode is read here before it is cleared: the first profile leads straight to the main menu,
  // a later one back to the list.
  menus_.activateMenu(firstProfileMode_ ? L"HAUPTMENU" : L"PROFILMENU", -1.0);
  firstProfileMode_ = false;
  tutorials_.setProfileOverride(profiles_.getActiveProfile());
}

void ProfileScreen::initTutorialCheckboxes() {
  for (std::size_t i = 0; i < std::size(kProfileTutorialCheckboxNames); ++i) {
    auto* box =
        dynamic_cast<Zelvo::GUICheckbox*>(gui_.findWindow(kProfileTutorialCheckboxNames[i]));
    tutorialCheckboxes_[i] = box;
    Zelvo::GUICheckboxButton* button = box ? box->getButton() : nullptr;
    if (!button) {
      continue;
    }
    if (i == kProfileDialogCheckbox) {
      // The dialog's box starts out checked whatever the active profile wants, since it speaks for
      // a new one.
      button->setChecked(true);
    } else if (const Profil* active = profiles_.getActiveProfile()) {
      button->setChecked(active->isShowTutorials());
    }
    // Connected after the first state is set, so that setting it doesn't run the handler.
    button->checkedChanged.connect(this, &ProfileScreen::onTutorialCheckboxChanged);
  }
}

void ProfileScreen::onTutorialCheckboxChanged(Zelvo::GUICheckboxButton& button) {
  if (updatingCheckboxes_) {
    return;
  }
  updatingCheckboxes_ = true;
  const bool show = button.isChecked();
  // While the new-profile dialog is open, openNewProfileDialog has pointed the controller at the
  // pending profile, so the box changes that one and not the active profile.
  if (Profil* profile = tutorials_.getProfile()) {
    profile->setShowTutorials(show);
    const Zelvo::GUICheckbox* dialogBox = tutorialCheckboxes_[kProfileDialogCheckbox];
    // Switching tutorials on in a menu shows the menu's tutorial at once; the dialog's own box
    // merely records the wish.
    if (show && !(dialogBox && dialogBox->getButton() == &button)) {
      tutorials_.showTutorial(L"TUTORIALMENU", false, D3DXVECTOR2(0.0f, 0.0f));
    }
  }
  updatingCheckboxes_ = false;
  // The other boxes follow even when there was no profile to change.
  setTutorialCheckboxes(show);
}

// The flag makes onTutorialCheckboxChanged return at once for the changes made here. It is cleared
// at the end regardless of its earlier value, so a caller that has set it itself loses that
// protection on return.
void ProfileScreen::setTutorialCheckboxes(bool checked) {
  updatingCheckboxes_ = true;
  for (Zelvo::GUICheckbox* box : tutorialCheckboxes_) {
    if (box && box->getButton()) {
      box->getButton()->setChecked(checked);
    }
  }
  updatingCheckboxes_ = false;
}

}  // namespace TimeManagement
