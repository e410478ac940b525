/*
 * Shows the best entries in numbered labels and takes in a new one in two steps. offerEntry checks
 * the score, keeps it in pendingScore_ and suggests a name; storeEntry later reads the name back
 * from the same label and stores it with that score. So storeEntry belongs after an offerEntry
 * that returned true.
 */
#include "game/app/HighscoreScreen.h"

#include <cmath>
#include <utility>

#include <game/app/HighscoreEintrag.h>
#include <game/app/MenuWindows.h>
#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <gui/GUIMenuManagerN.h>

namespace TimeManagement {

namespace {

constexpr unsigned int kPlaces = 10;

}  // namespace

HighscoreScreen::HighscoreScreen(Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus,
                                 TimeProfilManager& profiles,
                                 std::function<std::wstring()> defaultName)
    : gui_(gui), menus_(menus), profiles_(profiles), defaultName_(std::move(defaultName)) {}

void HighscoreScreen::fillTable() {
  const auto entries = profiles_.getTopHighscores(kPlaces);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::wstring number = std::to_wstring(i);
    if (Zelvo::GUILabel* label = findLabel(gui_, L"HS_NAME_" + number)) {
      label->setText(entries[i]->getName());
    }
    if (Zelvo::GUILabel* label = findLabel(gui_, L"HS_PUNKTE_" + number)) {
      // The fraction is cut off, not rounded: 8500.9 is shown as 8500.
      const auto score = static_cast<long long>(std::trunc(entries[i]->getScore()));
      label->setText(std::to_wstring(score));
    }
  }
}

bool HighscoreScreen::offerEntry(float score) {
  if (!profiles_.isHighscore(score, kPlaces)) {
    return false;
  }
  pendingScore_ = score;
  if (Zelvo::GUILabel* name = findLabel(gui_, L"NH_HighscoreName_LABEL")) {
    // Without an active profile (the player deleted it) the player types a name.
    const Profil* active = profiles_.getActiveProfile();
    name->setText(active ? active->getName() : std::wstring());
  }
  return true;
}

void HighscoreScreen::storeEntry() {
  std::wstring name;
  if (const Zelvo::GUILabel* label = findLabel(gui_, L"NH_HighscoreName_LABEL")) {
    name = label->getText();
  }
  // An emptied label falls back to the active profile's name, and defaultName_ is asked only when
  // there is no such profile.
  if (name.empty()) {
    const Profil* active = profiles_.getActiveProfile();
    name = active ? active->getName() : defaultName_();
  }
  // Inserted before save, so that the new entry is part of what is saved.
  profiles_.insertHighscore(new HighscoreEintrag(name, pendingScore_));
  profiles_.save();
  menus_.activateMenu(L"HIGHSCOREMENU", -1.0);
}

}  // namespace TimeManagement
