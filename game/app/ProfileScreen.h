#pragma once
// The profiles in the menus: the list of the profile menu ("PROFILMENU"),
// the active profile changing hands, the new-profile dialog
// ("NEUESPROFIL") and the three tutorial check boxes, which always show
// the same state.
//
// The list's entries are clones of the button template
// "P_ProfilNameVorlage" in the scroll panel "P_ProfilePanel", one per
// profile, the active one in its own font. At the first start, and once the
// last profile is deleted, the dialog can be left only with a profile: its
// back button then says so in the dialog's prompt.

#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>

namespace Zelvo {
class GUIAnimationsGoal;
class GUIButton;
class GUICheckbox;
class GUICheckboxButton;
class GUIMenuManagerN;
class GUISystem;
class GUIWindow;
class TextManager;
}  // namespace Zelvo

namespace TimeManagement {

class Profil;
class TimeProfilManager;
class TimeTutorialController;

class ProfileScreen : public sigslot::has_slots<> {
 public:
  ProfileScreen(Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus, Zelvo::TextManager& texts,
                TimeProfilManager& profiles, TimeTutorialController& tutorials);
  ~ProfileScreen() override;
  ProfileScreen(const ProfileScreen&) = delete;
  ProfileScreen& operator=(const ProfileScreen&) = delete;

  // The entries anew, one per profile.
  void rebuildList();
  void onActiveProfileChanged(Profil* previous, Profil* current);
  // Once the profile menu came in: the list's beginning in view.
  void onMenuGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal);
  void onEntryClicked(Zelvo::GUIWindow& window);
  // Finds the three tutorial check boxes and shows the active profile's
  // wish on them (the dialog's box is checked).
  void initTutorialCheckboxes();
  void onTutorialCheckboxChanged(Zelvo::GUICheckboxButton& button);
  // The first free one of "Player 1", "Player 2", ... (from the text
  // "PLAYERNAME"), counting on from the number of profiles.
  std::wstring makeDefaultName() const;

  // The dialog, with a profile in the making that wants tutorials.
  void openNewProfileDialog();
  // The dialog at the first start.
  void openFirstProfileDialog();
  // The question before the active profile is deleted ("DELETEPROFILMENU"),
  // with the profile's name in it.
  void askDeleteActiveProfile();
  // The buttons: delete the active profile, leave the profile menu, leave
  // the dialog without a profile, or with the one it made.
  void deleteActiveProfile();
  void leave();
  void cancelNewProfile();
  void createPendingProfile();

 private:
  // The dialog's prompt ("NP_Prompt") shows the text of that id.
  void setPrompt(const wchar_t* textId);
  void styleEntries(const Profil* active);
  void keepActiveEntryInView();
  // Sets every tutorial check box there is, without their own reactions.
  void setTutorialCheckboxes(bool checked);

  Zelvo::GUISystem& gui_;
  Zelvo::GUIMenuManagerN& menus_;
  Zelvo::TextManager& texts_;
  TimeProfilManager& profiles_;
  TimeTutorialController& tutorials_;
  bool firstProfileMode_ = false;
  Zelvo::Retained<Profil> pendingProfile_;
  std::vector<Zelvo::Retained<Zelvo::GUIButton>> entries_;
  Zelvo::GUIButton* activeEntry_ = nullptr;
  // "T_HELP_CHECKBOX_1", "H_HELP_CHECKBOX_2", "NP_HELP_CHECKBOX_3"; held by the GUI.
  Zelvo::GUICheckbox* tutorialCheckboxes_[3] = {};
  bool updatingCheckboxes_ = false;
};

}  // namespace TimeManagement
