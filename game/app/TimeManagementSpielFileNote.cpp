// The player's notes in "FILENOTEMENU": a saved file could not be written,
// the profiles were found damaged at the start, or no web browser could be
// opened for the update page.

#include <algorithm>
#include <string>

#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/ShortenedText.h>
#include <game/app/TimeManagementSpiel.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>

namespace {

constexpr wchar_t kFileNoteMenu[] = L"FILENOTEMENU";
// The title over notes of different kinds.
constexpr wchar_t kMixedTitle[] = L"FN_TITLE_NOTES";

// The place as the player finds it on this system, on one line of the
// label with the characters stuck to its end (a full stop): a place too
// long for it keeps its beginning and its end.
std::wstring shownPlace(Zelvo::GUILabel& label, std::wstring place, const std::wstring& stuck) {
  std::replace(place.begin(), place.end(), L'\\', L'/');
  const Zelvo::FloatRect& box = label.getScreenRect();
  const auto width = static_cast<LONG>(box.right - box.left);
  // A label not laid out yet has no width to fit.
  if (width <= 0) {
    return place;
  }
  return TimeManagement::shortenedInTheMiddle(place, [&](const std::wstring& text) {
    const RECT needed = label.measureText(text + stuck);
    return needed.right - needed.left <= width;
  });
}

}  // namespace

// A save comes before the menu change of the same click (the new profile
// is saved, then the profile menu comes in): the note waits for the next
// step, so that the change does not take its place at once.
void TimeManagementSpiel::onFileNotSaved(const std::wstring& path) {
  fillNote({L"FN_TITLE", L"FN_NOT_SAVED", true}, path);
}

void TimeManagementSpiel::onSettingsNotSaved(const std::wstring& path) {
  fillNote({L"FN_TITLE_SETTINGS", L"FN_SETTINGS_NOT_SAVED", true}, path);
}

void TimeManagementSpiel::onProfilesDamaged(const std::wstring& path) {
  fillNote({L"FN_TITLE", L"FN_DAMAGED", true}, path);
}

// An address is shown whole: the player types it.
void TimeManagementSpiel::onNoBrowser(const std::wstring& address) {
  fillNote({L"FN_TITLE_UPDATE", L"FN_NO_BROWSER", false}, address);
}

bool TimeManagementSpiel::fillNote(const NoteKind& kind, const std::wstring& place) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"FN_Text"));
  const Zelvo::Text* text = engine_->getTextManager().getText(kind.textId);
  // Content without the note, or without its button to dismiss it (it
  // would come back for ever), leaves the log line alone to tell.
  if (!label || !text || !gui_->findWindow(L"FN_OK")) {
    return false;
  }
  // The place goes in after the formatting: a text's buffer is sized by
  // its format, and would cut a long place short.
  constexpr wchar_t kPlace[] = L"\x1";
  std::wstring note = text->format(1, std::wstring(kPlace));
  const std::size_t at = note.find(kPlace);
  if (at != std::wstring::npos) {
    const std::size_t wordEnd = std::min(note.find_first_of(L" \n", at), note.size());
    const std::wstring stuck = note.substr(at + 1, wordEnd - at - 1);
    note.replace(at, 1, kind.shortenPlace ? shownPlace(*label, place, stuck) : place);
  }
  // What the player has not seen yet stays, each note once.
  std::wstring notes = fileNoteUnseen_ ? label->getText() : std::wstring();
  if (notes.find(note) == std::wstring::npos) {
    notes += (notes.empty() ? L"" : L"\n") + note;
  }
  label->setText(notes);
  const bool mixed = fileNoteUnseen_ && noteTitleId_ != kind.titleId;
  noteTitleId_ = mixed ? kMixedTitle : kind.titleId;
  if (auto* title = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"FN_Title"))) {
    title->setTextID(noteTitleId_);
  }
  fileNoteUnseen_ = true;
  return true;
}

void TimeManagementSpiel::showUnseenFileNote() {
  const Zelvo::GUIMenuN* current = menus_->getCurrentMenu();
  if (fileNoteUnseen_ && !(current && current->getName() == kFileNoteMenu)) {
    menus_->activateMenu(kFileNoteMenu, -1.0);
  }
}
