#pragma once
// The game's side of the tutorials: whether and when a tutorial strip of the
// tutorial manager is shown. It asks the player's profile whether the strip
// is wanted, shows one strip at a time and queues further requests, opens
// the tutorial menu while a strip runs, moves named pointers of a strip to
// coordinates the caller gives, advances the strip when the player clicks
// one of the designated windows, and goes back to the menu before the
// tutorial menu when the strip ends.
//
// Its settings, "data\timetutorials.tut":
//
//   <TUTORIALS TUTORIAL_MENU="TUTORIALMENU">
//     <NEXT_ON_CLICK> "|T_Weiter|" "|T_OK|" </NEXT_ON_CLICK>   (USER_IDs of windows)
//     <USER_COORDS STRIP="ERSTES_OBJEKT" PAGE="EINS" POINT="Ziel"/>
//   </TUTORIALS>
//
// The game connects to its signals: it pauses its clock from tutorialStarted
// to tutorialEnded, and turns level coordinates into screen coordinates in
// tutorialCoordinates before a strip's pointers are moved there.

#include <deque>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class GUIMenuManagerN;
class GUIWindow;
class TutorialManager;
class TutorialStrip;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class Profil;
class TimeProfilManager;

class TimeTutorialController {
 public:
  // A strip asked for while another one ran.
  struct PendingTutorial {
    std::wstring strip;
    bool atCoordinates = false;
    D3DXVECTOR2 coordinates;
  };
  // A pointer that is put at the caller's coordinates.
  struct UserCoords {
    std::wstring strip;
    std::wstring page;
    std::wstring point;
  };

  // The game's controller, working with the program's profiles; made on the
  // first call, destroyed at program exit.
  static TimeTutorialController* getInstance();

  // Works with the program's menu and tutorial managers and with the active
  // profile of `profiles`.
  explicit TimeTutorialController(TimeProfilManager& profiles);
  // Releases the profile override.
  ~TimeTutorialController();
  TimeTutorialController(const TimeTutorialController&) = delete;
  TimeTutorialController& operator=(const TimeTutorialController&) = delete;

  // The root of "data\timetutorials.tut"; appends to what is there.
  void load(const Zelvo::XMLNode& root);

  // Shows the strip when the profile wants it, or queues it while another
  // strip runs; true then. At coordinates, the strip's listed pointers are
  // moved to them (after tutorialCoordinates had its say).
  bool showTutorial(const std::wstring& name, const bool& atCoordinates,
                    const D3DXVECTOR2& coordinates);
  // True when the click belongs to the tutorial: the window's USER_ID is
  // listed. A running strip then moves on, and ends after its last page (or
  // at once when the player switched tutorials off, story strips excepted).
  bool onWindowClick(Zelvo::GUIWindow* window);
  // Hides the running strip; the queue and the menus stay.
  void stop();

  // A profile used in place of the active one (one reference held); null
  // goes back to the active one.
  void setProfileOverride(Profil* profile);
  // The override, else the active profile; may be null.
  Profil* getProfile() const;

  bool isRunning() const { return running_; }
  Zelvo::TutorialStrip* getCurrentStrip() const { return current_; }
  const std::wstring& getTutorialMenu() const { return tutorialMenu_; }
  const std::vector<std::wstring>& getNextOnClickIds() const { return nextOnClick_; }
  const std::vector<UserCoords>& getUserCoords() const { return userCoords_; }
  const std::deque<PendingTutorial>& getQueue() const { return queue_; }

  // A strip was shown.
  sigslot::signal0<> tutorialStarted;
  // The running strip ended without a queued one taking its place, or it
  // was stopped.
  sigslot::signal0<> tutorialEnded;
  // Before a strip is shown at coordinates; receivers may rewrite them.
  sigslot::signal1<D3DXVECTOR2&> tutorialCoordinates;

 private:
  bool isNextOnClick(const std::wstring& userId) const;
  // The listed pointers of the strip `name` to `at`.
  void placeUserPointers(const std::wstring& name, const D3DXVECTOR2& at) const;
  // Hides the running strip; then nothing runs.
  void endStrip();
  // Back to the menu the tutorial menu was opened from.
  void leaveTutorialMenu();

  Zelvo::GUIMenuManagerN* menus_;
  std::wstring tutorialMenu_;
  Zelvo::TutorialManager* tutorials_;
  TimeProfilManager* profiles_;
  std::deque<PendingTutorial> queue_;  // oldest first
  bool running_ = false;
  Zelvo::TutorialStrip* current_ = nullptr;  // owned by the tutorial manager
  std::vector<std::wstring> nextOnClick_;
  std::vector<UserCoords> userCoords_;
  Zelvo::Retained<Profil> override_;
};

}  // namespace TimeManagement
