// The profiles in the menus: the list, switching, the new-profile dialog
// with its default names, deleting, and the three tutorial check boxes.

#include <csignal>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeUnlockClass.h>
#include <game/app/TimeUnlockClassManager.h>
#include <gui/GUIButton.h>
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUILabel.h>
#include <tests/game/app/ReadOnlyFolder.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

using TimeManagement::Profil;
using TimeManagement::TimeProfilManager;

// Builds the text of a profile file. SHOW="0" turns the tutorials off in each profile, which the
// check box test relies on. The names go in unescaped, so they must not hold XML markup
// characters.
std::wstring profilesOf(const std::vector<std::wstring>& names, const std::wstring& active) {
  std::wstring text = L"<PROFILE ACTIVE_PROFIL=\"" + active + L"\">";
  for (const std::wstring& name : names) {
    text += L"<PROFIL NAME=\"" + name + L"\"><TUTORIAL SHOW=\"0\"/><STORY/><UNLOCKS/></PROFIL>";
  }
  return text + L"</PROFILE>";
}

// Starts the game on a given profile file and watches three places that have to agree: the manager
// in memory, the list on the screen and the file on disk. Tests act through buttons and list
// entries and then compare activeName(), listed() and saved().
class ProfileScreensTest : public ScreensTest {
 protected:
  // An empty text stands for the first start, without profiles. The three tutorial check boxes lie
  // in three different windows, and the separate "P_ProfilNameVorlage" button is passed apart from
  // the windows of the menus.
  void startProfiles(const std::wstring& profiles) {
    const std::wstring checkbox = L"<CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS/></CHECKBOX_PARAMS>";
    start(
        window(L"HauptMenu") +
            window(L"P_ProfileMenue", L"", L"",
                   window(L"P_ProfilePanel", L"SCROLL_PANEL", L"", L"", 0, 0, 300, 300) +
                       window(L"P_NEUButton", L"BUTTON") + window(L"P_DELButton", L"BUTTON") +
                       window(L"P_Back", L"BUTTON")) +
            window(L"NeuesProfil", L"", L"",
                   window(L"NP_Prompt", L"LABEL") + window(L"NP_ProfilName_LABEL", L"LABEL") +
                       window(L"NP_HELP_CHECKBOX_3", L"CHECKBOX", checkbox) +
                       window(L"NP_OKButton", L"BUTTON") + window(L"NP_CancelButton", L"BUTTON")) +
            window(L"Tutorial", L"", L"", window(L"T_HELP_CHECKBOX_1", L"CHECKBOX", checkbox)) +
            window(L"Hilfe", L"", L"", window(L"H_HELP_CHECKBOX_2", L"CHECKBOX", checkbox)) +
            window(L"DeleteProfileMenu", L"", L"",
                   window(L"DP_Text", L"LABEL") + window(L"DP_OK", L"BUTTON")) +
            window(L"FileNoteMenu", L"", L"",
                   window(L"FN_Text", L"LABEL") + window(L"FN_OK", L"BUTTON")),
        menu(L"HAUPTMENU", L"HauptMenu") + menu(L"PROFILMENU", L"P_ProfileMenue") +
            menu(L"NEUESPROFIL", L"NeuesProfil") + menu(L"DELETEPROFILMENU", L"DeleteProfileMenu") +
            menu(L"FILENOTEMENU", L"FileNoteMenu"),
        profiles, window(L"P_ProfilNameVorlage", L"BUTTON"));
  }

  static TimeProfilManager& profiles() { return *TimeProfilManager::getInstance(); }
  static std::wstring activeName() {
    const Profil* active = profiles().getActiveProfile();
    // The bracketed text keeps a missing profile from crashing the comparison and shows up
    // readably in a failure message.
    return active ? active->getName() : L"(none)";
  }

  // The profile list's entries: each entry's label text, "*" marking the
  // entry styled active.
  static std::vector<std::wstring> listed() {
    std::vector<std::wstring> names;
    for (Zelvo::GUIWindow* entry : find(L"P_ProfilePanel").getChildren()) {
      // The entry itself is put in before its descendants, so the button is found whether it is
      // the entry or lies inside it.
      std::vector<Zelvo::GUIWindow*> all{entry};
      entry->collectDescendants(all);
      for (Zelvo::GUIWindow* window : all) {
        auto* button = dynamic_cast<Zelvo::GUIButton*>(window);
        // Only buttons with user data and a label count as profile entries; other windows in the
        // panel are passed over.
        if (button && button->getUserData() && button->getLabel()) {
          // Both the font and the style have to be the active ones. An entry with just one of them
          // changed is listed without the "*", and the comparison fails.
          const bool active = button->getLabel()->getFontName() == L"ActiveProfilFont" &&
                              button->getLabel()->getFontStyleName(0) == L"ACTIVE_PROFIL_NORMAL";
          names.push_back(button->getLabel()->getText() + (active ? L"*" : L""));
        }
      }
    }
    return names;
  }

  // Finds an entry by its label text and returns the first match. A missing entry is a non-fatal
  // failure and gives null, so callers check the pointer before they use it.
  static Zelvo::GUIButton* entryOf(const std::wstring& name) {
    std::vector<Zelvo::GUIWindow*> all;
    find(L"P_ProfilePanel").collectDescendants(all);
    for (Zelvo::GUIWindow* window : all) {
      auto* button = dynamic_cast<Zelvo::GUIButton*>(window);
      if (button && button->getLabel() && button->getLabel()->getText() == name) {
        return button;
      }
    }
    ADD_FAILURE() << "no entry " << platform::win32::toUtf8(name);
    return nullptr;
  }

  static Zelvo::GUICheckboxButton& box(const wchar_t* name) {
    return *dynamic_cast<Zelvo::GUICheckbox&>(find(name)).getButton();
  }
  // One digit for each box in the order of the list below, so "111" means that the three are
  // checked and "100" would show a box out of step.
  static std::string boxes() {
    std::string states;
    for (const wchar_t* name :
         {L"T_HELP_CHECKBOX_1", L"H_HELP_CHECKBOX_2", L"NP_HELP_CHECKBOX_3"}) {
      states += box(name).isChecked() ? '1' : '0';
    }
    return states;
  }

  // The game's next update step.
  void step() { game_->update(); }

  // The text id the new-profile dialog's prompt shows.
  static std::wstring prompt() {
    // The text id and not the text, so the check does not depend on the wording.
    return dynamic_cast<Zelvo::GUILabel&>(find(L"NP_Prompt")).getTextID();
  }

  static std::wstring noteText() {
    return dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText();
  }

  // The names "profile.prf" holds now.
  static std::vector<std::wstring> saved() {
    // Reads the file with a manager of its own. The game's manager would answer from memory and
    // could not show whether a change reached the disk.
    TimeProfilManager file(Zelvo::ApplicationInfo::getInstance()->getSaveDirectory() +
                           L"\\profile.prf");
    file.load();
    std::vector<std::wstring> names;
    for (unsigned int i = 0; i < file.getProfileCount(); ++i) {
      names.push_back(file.getProfile(i)->getName());
    }
    return names;
  }
};

TEST_F(ProfileScreensTest, TheListShowsEveryProfileAndAClickMakesOneActive) {
  startProfiles(profilesOf({L"Anna", L"Ben", L"Cleo"}, L"Ben"));
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Anna", L"Ben*", L"Cleo"}));
  Zelvo::GUIButton* cleo = entryOf(L"Cleo");
  ASSERT_NE(cleo, nullptr);
  // The entry was found by its label and not by a window name, so its signal is emitted directly
  // instead of through click().
  cleo->leftClick.emit(*cleo);
  EXPECT_EQ(activeName(), L"Cleo");
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Anna", L"Ben", L"Cleo*"}));
}

// Which of `names` the unlock registry's class "LEVELS" holds, joined by
// blanks ("" without that class).
std::wstring unlockedLevels(std::initializer_list<const wchar_t*> names) {
  // The false asks for no creation: looking must not add the class to the registry. The result can
  // then be null, which the loop below treats as nothing unlocked.
  const TimeManagement::TimeUnlockClass* levels =
      TimeManagement::TimeUnlockClassManager::getInstance()->findOrCreate(L"LEVELS", false);
  std::wstring held;
  for (const wchar_t* name : names) {
    if (levels && levels->contains(name)) {
      // A blank goes in front of every name but the first, giving for example "Level2 Level3".
      held += held.empty() ? name : L" " + std::wstring(name);
    }
  }
  return held;
}

TEST_F(ProfileScreensTest, SwitchingTheActiveProfileExchangesTheUnlocks) {
  // One profile with its own unlocks, so that Ben and Cleo start with different levels.
  const auto levels = [](const wchar_t* name, const wchar_t* unlocked) {
    return std::wstring(L"<PROFIL NAME=\"") + name +
           L"\"><TUTORIAL SHOW=\"0\"/><STORY/><UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\">" + unlocked +
           L"</UNLOCK_CLASS></UNLOCKS></PROFIL>";
  };
  startProfiles(L"<PROFILE ACTIVE_PROFIL=\"Ben\">" + levels(L"Ben", L"\"|Level2|\"") +
                levels(L"Cleo", L"\"|Level5|\"") + L"</PROFILE>");
  // Level3 belongs to nobody at first; it is the one Ben wins below.
  const auto all = {L"Level2", L"Level3", L"Level5"};
  EXPECT_EQ(unlockedLevels(all), L"Level2");
  // Ben wins a level; then Cleo plays.
  TimeManagement::TimeUnlockClassManager::getInstance()
      ->findOrCreate(L"LEVELS", true)
      ->setUnlocked(L"Level3", true);
  // The win exists so far only in the registry. Making Cleo active has to put it into Ben's
  // profile before the registry is filled with hers.
  Zelvo::GUIButton* cleo = entryOf(L"Cleo");
  ASSERT_NE(cleo, nullptr);
  cleo->leftClick.emit(*cleo);
  // Level2 or Level3 in this result would mean that Ben's unlocks had leaked into Cleo's game.
  EXPECT_EQ(unlockedLevels(all), L"Level5") << "Cleo's unlocks only";
  Zelvo::GUIButton* ben = entryOf(L"Ben");
  ASSERT_NE(ben, nullptr);
  ben->leftClick.emit(*ben);
  // Level3 can have come back only from Ben's profile, as the registry held Cleo's unlocks in
  // between.
  EXPECT_EQ(unlockedLevels(all), L"Level2 Level3") << "Ben's, with the one he won";
}

TEST_F(ProfileScreensTest, ATypedNameBecomesTheNewActiveProfileAndIsSavedExactly) {
  startProfiles(profilesOf({L"Anna"}, L"Anna"));
  menus().activateMenu(L"PROFILMENU", 0.0);
  click(L"P_NEUButton");
  EXPECT_EQ(currentMenu(), L"NEUESPROFIL");
  auto& name = dynamic_cast<Zelvo::GUILabel&>(find(L"NP_ProfilName_LABEL"));
  EXPECT_EQ(name.getText(), L"Type your name");
  // Text is held in UTF-16 code units: the emoji is a surrogate pair.
  const std::wstring typed =
      L"Zo\u00EB \u00C4rger \u65E5\u672C \xD83D\xDE00 lange Namen bleiben ganz erhalten";
  // Sets the label's text in place of typing. The name is long and mixes several scripts, so that
  // cutting it short or converting it with loss would show in the manager, the list or the file.
  name.setText(typed);
  click(L"NP_OKButton");
  EXPECT_EQ(activeName(), typed);
  EXPECT_EQ(currentMenu(), L"PROFILMENU");
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Anna", typed + L"*"}));
  EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Anna", typed}));
}

TEST_F(ProfileScreensTest, AnUntouchedOrEmptiedNameFieldGivesTheFirstFreeDefaultName) {
  startProfiles(profilesOf({L"Player2"}, L"Player2"));
  for (const wchar_t* field : {L"", L"Type your name"}) {
    SCOPED_TRACE(platform::win32::toUtf8(field));
    click(L"P_NEUButton");
    // The first round empties the field; the second leaves the text the dialog opened with, which
    // must not become a name.
    if (*field == L'\0') {
      dynamic_cast<Zelvo::GUILabel&>(find(L"NP_ProfilName_LABEL")).setText(field);
    }
    click(L"NP_OKButton");
  }
  // The first candidate counts on from the number of profiles.
  EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Player2", L"Player3", L"Player4"}));
}

TEST_F(ProfileScreensTest, DeletingTheActiveProfileKeepsEveryOtherInTheFile) {
  startProfiles(profilesOf({L"Anna", L"Ben"}, L"Ben"));
  menus().activateMenu(L"PROFILMENU", 0.0);
  click(L"P_DELButton");
  EXPECT_EQ(currentMenu(), L"DELETEPROFILMENU");
  // The button only opens the question. The file must still hold both names until "DP_OK" is
  // clicked.
  EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Anna", L"Ben"})) << "asked first";
  click(L"DP_OK");
  EXPECT_EQ(currentMenu(), L"PROFILMENU");
  EXPECT_EQ(activeName(), L"Anna") << "another profile takes the deleted one's place";
  EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Anna"}));
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"Anna*"}));
  // The same steps with the last profile: this time nobody can take its place.
  click(L"P_DELButton");
  click(L"DP_OK");
  EXPECT_EQ(saved(), std::vector<std::wstring>{});
  EXPECT_EQ(currentMenu(), L"NEUESPROFIL") << "without a profile left the dialog asks for one";
  // Compare with the first click on this button: without an active profile it must not open the
  // question.
  click(L"P_DELButton");
  EXPECT_EQ(currentMenu(), L"NEUESPROFIL") << "nothing active, nothing asked";
}

// Its back button says why a name is needed; the prompt is the usual one
// whenever the dialog opens.
TEST_F(ProfileScreensTest, TheFirstStartIsLeftOnlyWithAProfile) {
  startProfiles(L"");
  EXPECT_EQ(currentMenu(), L"NEUESPROFIL");
  click(L"NP_CancelButton");
  EXPECT_EQ(currentMenu(), L"NEUESPROFIL");
  EXPECT_EQ(prompt(), L"NP_NAME_NEEDED");
  // The profile menu's back button works as a way out of the dialog: it makes a default profile,
  // the first one being Player1, saves it and goes on to the main menu.
  click(L"P_Back");
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");
  EXPECT_EQ(activeName(), L"Player1");
  EXPECT_EQ(saved(), (std::vector<std::wstring>{L"Player1"}));
  click(L"P_NEUButton");
  // The reminder from the refused cancel must not be left over when the dialog opens again.
  EXPECT_EQ(prompt(), L"NP_PROMPT");
  click(L"NP_CancelButton");
  EXPECT_EQ(currentMenu(), L"PROFILMENU") << "with a profile the dialog can be left";
  EXPECT_EQ(prompt(), L"NP_PROMPT");
}

// The player sees the game's note when the progress cannot be saved (here
// a full disk: no file may grow beyond a few bytes), with the place of the
// file; the file on disk is the one before.
TEST_F(ProfileScreensTest, AProgressThatCannotBeSavedIsShownInTheGamesNote) {
  startProfiles(profilesOf({L"Anna", L"Ben"}, L"Ben"));
  menus().activateMenu(L"PROFILMENU", 0.0);
  // Read before the limit is set, as the names the file has to keep.
  const std::vector<std::wstring> before = saved();
  // A write beyond the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
  // it lets the write fail with an error the game can handle.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Lowers just the soft limit, to 8 bytes. The hard limit stays as it was, because a process
  // without privileges could not raise it again afterwards.
  const rlimit small{8, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  click(L"P_DELButton");
  click(L"DP_OK");
  // The limit is lifted before the signal gets its old handler back; the other way round, a write
  // in between could end the process. It also covers no more than the deletion, as it holds for
  // every file the process writes.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  step();
  EXPECT_EQ(currentMenu(), L"FILENOTEMENU");
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText(),
            L"Not saved to " + platform::win32::fromUtf8(profileFile()));
  // Ben is gone in memory but must still be in the file, since the new version could not be
  // written.
  EXPECT_EQ(saved(), before);
}

// A damaged file is noticed at the start: the game opens on its note, which
// tells where the file was kept, over the screen the player would have seen.
TEST_F(ProfileScreensTest, ADamagedFileIsShownInTheGamesNoteAtTheStart) {
  std::wstring damaged = profilesOf({L"Anna"}, L"Anna");
  // A checksum no content of this file has.
  damaged.insert(std::wstring(L"<PROFILE").size(), L" CHECKSUM=\"00000000\"");
  startProfiles(damaged);
  EXPECT_EQ(currentMenu(), L"FILENOTEMENU");
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText(),
            L"Damaged, kept in " + platform::win32::fromUtf8(profileFile()) + L".bak");
  // The profile is still taken over from the damaged file, besides the copy the note speaks of.
  EXPECT_EQ(activeName(), L"Anna");
}

// A new profile that cannot be saved (the save folder read-only or full) is
// saved before the menu changes: the note still comes, over the menu the
// dialog led to, and comes back over any menu that takes its place until
// the player dismisses it. On disk the profiles are those before.
struct UnsavedProfileCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and made of
  // letters and digits, without blanks.
  const char* what;
  // True starts without profiles, where the dialog is open from the beginning; false opens it from
  // the profile menu.
  bool firstStart;
  bool readOnly;  // else full
  // The menu the dialog leads to: the profile menu when it was opened there, the main menu at the
  // first start.
  const wchar_t* after;
};

class UnsavedProfileTest : public ProfileScreensTest,
                           public ::testing::WithParamInterface<UnsavedProfileCase> {};

TEST_P(UnsavedProfileTest, ANewProfileThatCannotBeSavedIsShownUntilThePlayerSawIt) {
  const UnsavedProfileCase& c = GetParam();
  startProfiles(c.firstStart ? L"" : profilesOf({L"Anna"}, L"Anna"));
  // At the first start this is empty, and it must still be so after the failed save.
  const std::vector<std::wstring> before = saved();
  if (!c.firstStart) {
    menus().activateMenu(L"PROFILMENU", 0.0);
    click(L"P_NEUButton");
  }
  ASSERT_EQ(currentMenu(), L"NEUESPROFIL");
  if (c.readOnly) {
    // Lives until the end of this branch, so just the click that saves meets a read-only folder.
    const game_app_test::ReadOnlyFolder readOnly(saveFolder());
    click(L"NP_OKButton");
  } else {
    // The same small file size limit as in the test of the deletion, again for one click.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{8, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    click(L"NP_OKButton");
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
  }
  // The failed save does not hold the player in the dialog: the menu changes as usual, and the
  // note follows with the next update.
  EXPECT_EQ(currentMenu(), c.after);
  step();
  EXPECT_EQ(currentMenu(), L"FILENOTEMENU");
  EXPECT_EQ(noteText(), L"Not saved to " + platform::win32::fromUtf8(profileFile()));
  EXPECT_EQ(saved(), before);

  // Moving to another menu is no dismissal. The next update has to put the note over this one too.
  menus().activateMenu(L"HAUPTMENU", 0.0);
  step();
  EXPECT_EQ(currentMenu(), L"FILENOTEMENU") << "not seen yet";
  click(L"FN_OK");
  // Activated again, so the last check does not depend on where "FN_OK" leads; the update after it
  // must not reopen the note.
  menus().activateMenu(c.after, 0.0);
  step();
  EXPECT_EQ(currentMenu(), c.after) << "seen";
}

// The function at the end names the cases after their "what", giving for example
// "Folders/UnsavedProfileTest.<test>/Full" in place of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Folders, UnsavedProfileTest,
    ::testing::Values(UnsavedProfileCase{"ReadOnly", false, true, L"PROFILMENU"},
                      UnsavedProfileCase{"Full", false, false, L"PROFILMENU"},
                      UnsavedProfileCase{"ReadOnlyAtTheFirstStart", true, true, L"HAUPTMENU"}),
    [](const ::testing::TestParamInfo<UnsavedProfileCase>& test) { return test.param.what; });

TEST_F(ProfileScreensTest, TheThreeTutorialCheckBoxesAlwaysShowTheSameState) {
  startProfiles(profilesOf({L"Anna"}, L"Anna"));
  EXPECT_EQ(boxes(), "000") << "all three follow Anna, who wants no tutorials";
  click(L"P_NEUButton");
  // The dialog proposes a new profile with the tutorials on, even though Anna, still the active
  // one, has them off.
  EXPECT_EQ(boxes(), "111");
  box(L"NP_HELP_CHECKBOX_3").setChecked(false);
  EXPECT_EQ(boxes(), "000");
  click(L"NP_OKButton");
  // The choice made in the dialog goes into the profile it creates, which is now the active one.
  EXPECT_FALSE(profiles().getActiveProfile()->isShowTutorials());
  // Outside the dialog a box writes straight to the active profile, here the new one and not
  // Anna's.
  box(L"T_HELP_CHECKBOX_1").setChecked(true);
  EXPECT_EQ(boxes(), "111");
  EXPECT_TRUE(profiles().getActiveProfile()->isShowTutorials());
  Zelvo::GUIButton* anna = entryOf(L"Anna");
  ASSERT_NE(anna, nullptr);
  // Anna's own setting is still off, so switching back also shows that the box checked above
  // changed the other profile alone.
  anna->leftClick.emit(*anna);
  EXPECT_EQ(boxes(), "000") << "the boxes follow the active profile";
}

}  // namespace
}  // namespace screens_test
