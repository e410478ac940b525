// The player's note about the profiles file: it could not be written, or it
// was found damaged at the start.

#include <algorithm>
#include <string>

#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/TimeManagementSpiel.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>

void TimeManagementSpiel::onProfilesNotSaved(const std::wstring& path) {
  if (fillFileNote(L"FN_NOT_SAVED", path)) {
    menus_->activateMenu(L"FILENOTEMENU", -1.0);
  }
}

void TimeManagementSpiel::onProfilesDamaged(const std::wstring& path) {
  fileNoteWaiting_ = fillFileNote(L"FN_DAMAGED", path);
}

bool TimeManagementSpiel::fillFileNote(const wchar_t* textId, const std::wstring& path) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"FN_Text"));
  const Zelvo::Text* text = engine_->getTextManager().getText(textId);
  // Content without the note leaves the log line alone to tell.
  if (!label || !text) {
    return false;
  }
  // The place as the player finds it on this system. It goes in after the
  // formatting: a text's buffer is sized by its format, and would cut a long
  // path short.
  std::wstring shown = path;
  std::replace(shown.begin(), shown.end(), L'\\', L'/');
  constexpr wchar_t kPlace[] = L"\x1";
  std::wstring note = text->format(1, std::wstring(kPlace));
  const std::size_t at = note.find(kPlace);
  if (at != std::wstring::npos) {
    note.replace(at, 1, shown);
  }
  label->setText(note);
  return true;
}
