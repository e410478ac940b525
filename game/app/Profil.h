#pragma once
// A player's profile: the name, the tutorials already seen, whether
// tutorials are shown at all, the story steps already seen and the player's
// unlock classes.
//
// Story steps are the tutorials whose id begins with "STORY": they tell the
// game's story, so every player sees each of them once, whether tutorials
// are switched on or not.
//
// Stored as
//   <PROFIL NAME="Anna">
//     <TUTORIAL SHOW="1"> "|T_Start|" </TUTORIAL>
//     <STORY> "|STORY_1|" </STORY>
//     <UNLOCKS> <UNLOCK_CLASS NAME="Levels"> "|Level1|" </UNLOCK_CLASS> </UNLOCKS>
//   </PROFIL>
//
// While the profile is active its unlocks live in TimeUnlockClassManager:
// applyUnlocks moves them there, storeUnlocks takes them back, and a save in
// between writes what the registry holds.

#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/XMLNode.h>

namespace TimeManagement {

class Profil : public Zelvo::NamedObject {
 public:
  // Tutorials shown, nothing seen, no unlocks.
  explicit Profil(const std::wstring& name);
  explicit Profil(const Zelvo::XMLNode* node);

  // Takes "NAME" when present and the first "TUTORIAL", "STORY" and
  // "UNLOCKS" children; seen ids are appended to those already held.
  void load(const Zelvo::XMLNode* node) override;
  // Appends "NAME" and the children "TUTORIAL", "STORY", "UNLOCKS".
  void save(Zelvo::XMLNode* node) override;
  // Whether the node holds only what load takes: "NAME" and the three
  // parts, "TUTORIAL" with at most "SHOW", "UNLOCKS" of "UNLOCK_CLASS"
  // lists, and texts only in the lists (a closing tag that a changed byte
  // spoilt makes the next elements part of the one it should have closed).
  static bool readsWhole(const Zelvo::XMLNode& node);

  bool isShowTutorials() const { return showTutorials_; }
  void setShowTutorials(const bool& show) { showTutorials_ = show; }
  void resetTutorials() { seenTutorials_.clear(); }
  void resetStory() { seenStory_.clear(); }

  // A story step until it was seen; any other tutorial while tutorials are
  // shown and it was not seen.
  bool shouldShow(const std::wstring& id) const;
  // Always for a story step; any other tutorial while tutorials are shown.
  bool wantsTutorial(const std::wstring& id) const;
  // Lists the id as seen (a second time too, which changes nothing).
  void markSeen(const std::wstring& id);

  // Replaces the unlock registry's content with this profile's unlocks.
  void applyUnlocks();
  // Takes the registry's content back into this profile.
  void storeUnlocks();

 private:
  void refreshUnlocks();

  std::vector<std::wstring> seenTutorials_;
  bool showTutorials_ = true;
  Zelvo::XMLNode unlocks_{L"UNLOCKS"};
  bool unlocksLive_ = false;
  std::vector<std::wstring> seenStory_;
};

}  // namespace TimeManagement
