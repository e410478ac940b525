// The player's note about the saved files: one could not be written, or the
// profiles were found damaged at the start.

#include <algorithm>
#include <string>

#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/TimeManagementSpiel.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>

namespace {

constexpr wchar_t kFileNoteMenu[] = L"FILENOTEMENU";

}  // namespace

// A save comes before the menu change of the same click (the new profile
// is saved, then the profile menu comes in): the note waits for the next
// step, so that the change does not take its place at once.
void TimeManagementSpiel::onFileNotSaved(const std::wstring& path) {
  fillFileNote(L"FN_NOT_SAVED", path);
}

void TimeManagementSpiel::onProfilesDamaged(const std::wstring& path) {
  fillFileNote(L"FN_DAMAGED", path);
}

bool TimeManagementSpiel::fillFileNote(const wchar_t* textId, const std::wstring& path) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"FN_Text"));
  const Zelvo::Text* text = engine_->getTextManager().getText(textId);
  // Content without the note, or without its button to dismiss it (it
  // would come back for ever), leaves the log line alone to tell.
  if (!label || !text || !gui_->findWindow(L"FN_OK")) {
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
  // What the player has not seen yet stays, each note once.
  std::wstring notes = fileNoteUnseen_ ? label->getText() : std::wstring();
  if (notes.find(note) == std::wstring::npos) {
    notes += (notes.empty() ? L"" : L"\n") + note;
  }
  label->setText(notes);
  fileNoteUnseen_ = true;
  return true;
}

void TimeManagementSpiel::showUnseenFileNote() {
  const Zelvo::GUIMenuN* current = menus_->getCurrentMenu();
  if (fileNoteUnseen_ && !(current && current->getName() == kFileNoteMenu)) {
    menus_->activateMenu(kFileNoteMenu, -1.0);
  }
}
