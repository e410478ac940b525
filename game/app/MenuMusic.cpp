/*
 * Holds at most one music cue and exchanges it as menus come in. follow turns the menu's name into
 * the ingame_ flag and replaces the cue when the flag flips or no cue is held.
 */
#include "game/app/MenuMusic.h"

#include <sound/PlayingSoundCue.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace TimeManagement {

namespace {

// The menus of the game's own, each accompanied by the menu theme.
bool hasMenuTheme(const std::wstring& menu) {
  static const wchar_t* const kMenuThemeMenus[] = {
      L"HAUPTMENU",   L"HIGHSCOREMENU", L"LEVELAUSWAHLMENU", L"TROPHYMENU",  L"PROFILMENU",
      L"NEUESPROFIL", L"OPTIONENMENU",  L"HILFEMENU",        L"CREDITSMENU", L"STORYMENU",
  };
  for (const wchar_t* name : kMenuThemeMenus) {
    if (menu == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

MenuMusic::MenuMusic() = default;

MenuMusic::~MenuMusic() {
  if (playing_) {
    playing_->stop();
  }
}

void MenuMusic::follow(const std::wstring& menu) {
  const bool wasIngame = ingame_;
  if (menu == L"INGAMEMENU") {
    ingame_ = true;
  }
  // A menu that is neither INGAMEMENU nor in the theme list leaves the flag alone.
  if (hasMenuTheme(menu)) {
    ingame_ = false;
  }
  // ingame_ starts out true, so without the test of playing_ a first INGAMEMENU would look
  // unchanged and stay silent.
  if (ingame_ == wasIngame && playing_) {
    return;
  }
  if (playing_) {
    playing_->stop();
    playing_.reset();
  }
  if (Zelvo::Soundbank* bank =
          Zelvo::SoundInterface::getInstance()->getSoundbank(L"Soundbank_Music")) {
    playing_ = Zelvo::Retained<Zelvo::PlayingSoundCue>::adopt(
        bank->play2D(ingame_ ? L"Ingame" : L"Menu", true));
  }
}

}  // namespace TimeManagement
