/*
 * Connects the options sliders with the display device and the game's settings. Volume changes go
 * to MyGlobals at once, while fullscreen and resolution are held as a selection until leave
 * compares them with the applied state and asks the device to switch. The onDisplayModeConfirm
 * handlers open the question's menu, fill in its countdown and settle the outcome. initWindows has
 * to run before the sliders have any effect, since it sets their ranges and connects their
 * handlers.
 */
#include "game/app/OptionsScreen.h"

#include <cmath>
#include <utility>

#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/MenuWindows.h>
#include <game/app/MyGlobals.h>
#include <game/app/StartParams.h>
#include <graphics/D3DInterface.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISlider.h>
#include <gui/GUISystem.h>

namespace TimeManagement {

namespace {

// These menus count as one group: moving from one to another does not save the settings, and leave
// steps back past all of them.
bool isOptionsDialog(const std::wstring& menu) {
  return menu == L"USE_SETTINGS_MENU" || menu == L"WARNINGMENU" || menu == L"OPTIONENMENU";
}

}  // namespace

OptionsScreen::OptionsScreen(Zelvo::ZelvoEngine& engine, Zelvo::D3DInterface& device,
                             Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus,
                             std::function<void(const std::wstring&)> playCue)
    : engine_(engine),
      device_(device),
      gui_(gui),
      menus_(menus),
      playCue_(std::move(playCue)),
      displayModes_(device.getDisplayModeList()) {
  // The start mode may be missing from the list (-1).
  resetModeIndices();
}

void OptionsScreen::onMenuChanged(const std::wstring& from, const std::wstring& to) {
  // Written as soon as the player is done with them, so that a crash or a
  // kill later in the session does not take them along.
  if (isOptionsDialog(from) && !isOptionsDialog(to)) {
    // Going from OPTIONENMENU to WARNINGMENU does not get here, going from OPTIONENMENU to
    // HAUPTMENU does. A failed save is reported with its path and does not stop the menu change.
    const std::wstring path = configFilePath();
    if (!engine_.save(path)) {
      settingsNotSaved.emit(path);
    }
  }
}

void OptionsScreen::onShown() {
  // Sets the slider to the mode in use, so that a position left from an earlier, unapplied choice
  // does not stay.
  if (auto* slider = dynamic_cast<Zelvo::GUISlider*>(gui_.findWindow(L"AufloesungSlider"))) {
    slider->setValue(static_cast<float>(currentMode_));
  }
}

// The fullscreen state is read from the device before the sliders are set up, because setting them
// up runs the handlers that write the selected values. The resolution slider runs over list
// indices, so three modes give it the range 0 to 2.
void OptionsScreen::initWindows(MyGlobals* settings) {
  settings_ = settings;
  appliedFullscreen_ = !device_.getPresentParams()->Windowed;
  selectedFullscreen_ = appliedFullscreen_;
  initSlider(L"FullscreenSlider", 1.0f, selectedFullscreen_ ? 1.0f : 0.0f,
             &OptionsScreen::onFullscreenSliderChanged);
  // With one mode there is nothing to choose: the slider shows it, greyed.
  if (Zelvo::GUISlider* modes =
          initSlider(L"AufloesungSlider", static_cast<float>(displayModes_.size()) - 1.0f,
                     static_cast<float>(currentMode_), &OptionsScreen::onResolutionSliderChanged)) {
    modes->getOptions().enabled = displayModes_.size() > 1;
  }
  // Without settings both volume sliders start at 0, and their handlers skip the write.
  const float sound = settings_ ? settings_->getSoundVolume() : 0.0f;
  const float music = settings_ ? settings_->getMusicVolume() : 0.0f;
  initSlider(L"SoundSlider", 100.0f, sound, &OptionsScreen::onSoundSliderChanged);
  initSlider(L"MusicSlider", 100.0f, music, &OptionsScreen::onMusicSliderChanged);
}

// Returns null when the window is missing or is no slider. The handler is connected before the
// value is set and then called once more directly, so a handler must stand being run twice with
// the same value. The direct call passes the value the slider holds, which need not be the one
// asked for.
Zelvo::GUISlider* OptionsScreen::initSlider(const wchar_t* name, float maximum, float value,
                                            void (OptionsScreen::*handler)(Zelvo::GUISlider&,
                                                                           const float&)) {
  auto* slider = dynamic_cast<Zelvo::GUISlider*>(gui_.findWindow(name));
  if (!slider) {
    return nullptr;
  }
  slider->setRange(0.0f, maximum);
  slider->valueChanged.connect(this, handler);
  slider->setValue(value);
  // The label is filled also when the value did not change.
  (this->*handler)(*slider, slider->getValue());
  return slider;
}

void OptionsScreen::onFullscreenSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  // The middle itself counts as off: 0.5 gives windowed, 0.6 fullscreen.
  selectedFullscreen_ = value > 0.5f;
  if (Zelvo::GUILabel* label = slider.getLabel()) {
    Zelvo::TextManager& texts = engine_.getTextManager();
    // Built anew from the label's text ID each time; appending to the shown text would pile up the
    // on and off words.
    label->setText(texts.getString(label->getTextID()) +
                   texts.getString(selectedFullscreen_ ? L"O_AN" : L"O_AUS"));
  }
}

void OptionsScreen::onResolutionSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  // The fraction is cut off, so 2.9 selects mode 2.
  selectedMode_ = static_cast<std::uint32_t>(value);
  Zelvo::GUILabel* label = slider.getLabel();
  if (label && selectedMode_ < displayModes_.size()) {
    const D3DDISPLAYMODE& mode = displayModes_[selectedMode_];
    // A rate the system does not know is not shown as "0 Hz".
    const std::wstring text = Zelvo::D3DInterface::getDisplayModeText(mode, L"\n");
    // With an unknown rate the text ends before its first line break. If it has none, find returns
    // npos and substr keeps the whole text.
    label->setText(mode.RefreshRate == 0 ? text.substr(0, text.find(L'\n')) : text);
  }
}

void OptionsScreen::onSoundSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  if (settings_) {
    settings_->setSoundVolume(value);
  }
  // The player hears the new level: a sample at every tenth of the way.
  const Zelvo::GUIMenuN* options = menus_.findMenu(L"OPTIONENMENU");
  // The distance is measured from the last sampled value, not from the last change: after a sample
  // at 40, a slow drag stays silent at 49 and sounds at 50. The test for the active menu keeps the
  // call from initSlider silent while the options are closed.
  if (std::fabs(value - sampledSoundVolume_) >= 10.0f && options && options->isActive()) {
    sampledSoundVolume_ = value;
    playCue_(L"Combine");
  }
  setVolumeLabel(slider, L"O_SOUND_VOLUME_PERC", value);
}

void OptionsScreen::onMusicSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  if (settings_) {
    settings_->setMusicVolume(value);
  }
  setVolumeLabel(slider, L"O_MUSIC_VOLUME_PERC", value);
}

void OptionsScreen::setVolumeLabel(Zelvo::GUISlider& slider, const wchar_t* textId, float value) {
  const Zelvo::Text* text = engine_.getTextManager().getText(textId);
  if (text && slider.getLabel()) {
    // Shown without its fraction: 74.9 reads as 74.
    slider.getLabel()->setText(text->format(1, static_cast<int>(value)));
  }
}

void OptionsScreen::leave() {
  // Back past the options and their dialogs, but never past the oldest
  // menu: one of them there would keep coming back.
  Zelvo::GUIMenuN* menu = menus_.undo(-1, -1.0);
  while (menu && isOptionsDialog(menu->getName())) {
    // An unchanged position after undo means there was no older menu to go to; without this test
    // the loop would run on the same dialog forever.
    const std::int32_t before = menus_.getHistoryPosition();
    menu = menus_.undo(-1, -1.0);
    if (menus_.getHistoryPosition() == before) {
      break;
    }
  }
  // With nothing changed the device is left alone.
  if (selectedMode_ == currentMode_ && selectedFullscreen_ == appliedFullscreen_) {
    return;
  }
  // Noted before the outcome is known; onDisplayModeConfirmDone reads it back from the device if
  // the mode is refused.
  appliedFullscreen_ = selectedFullscreen_;
  if (selectedMode_ < displayModes_.size()) {
    device_.setDisplayMode(displayModes_[selectedMode_], selectedFullscreen_ ? 1 : 0, true);
  }
  resetModeIndices();
}

// Looks the device's mode up in the list and drops any pending selection. A mode not found comes
// back as -1, which turns into 4294967295 as an unsigned index, so displayModes_ must not be
// indexed without the size checks that leave and the resolution handler make.
void OptionsScreen::resetModeIndices() {
  currentMode_ =
      static_cast<std::uint32_t>(device_.findDisplayMode(device_.getInitParams()->displayMode));
  selectedMode_ = currentMode_;
}

// The indices are looked up after the device has taken the answer, since its stored mode may
// differ from before.
void OptionsScreen::acceptDisplayMode() {
  device_.confirmDisplayMode(true);
  resetModeIndices();
}

void OptionsScreen::refuseDisplayMode() {
  device_.confirmDisplayMode(false);
  resetModeIndices();
}

void OptionsScreen::onDisplayModeConfirmAsk() {
  menus_.activateMenu(L"USE_SETTINGS_MENU", -1.0);
}

void OptionsScreen::onDisplayModeConfirmCountdown(const float& seconds) {
  Zelvo::GUILabel* label = findLabel(gui_, L"US_LABEL");
  if (!label) {
    return;
  }
  // The text is fetched by its ID each time, so a new number replaces the old one instead of being
  // formatted into it.
  if (const Zelvo::Text* text = engine_.getTextManager().getText(label->getTextID())) {
    label->setText(text->format(1, static_cast<double>(seconds)));
  }
}

void OptionsScreen::onDisplayModeConfirmDone(const bool& accepted) {
  if (accepted) {
    menus_.activateMenu(L"HAUPTMENU", -1.0);
    return;
  }
  // Refused or run out: the device is back in the previous mode.
  resetModeIndices();
  // Both fullscreen fields are set from the device before the options reopen, so that leaving them
  // again without a new choice does not count as a change.
  appliedFullscreen_ = !device_.getPresentParams()->Windowed;
  selectedFullscreen_ = appliedFullscreen_;
  if (auto* slider = dynamic_cast<Zelvo::GUISlider*>(gui_.findWindow(L"FullscreenSlider"))) {
    slider->setValue(appliedFullscreen_ ? 1.0f : 0.0f);
    // Called directly as well, so that the label is right even if the slider already stood at this
    // value.
    onFullscreenSliderChanged(*slider, slider->getValue());
  }
  menus_.activateMenu(L"OPTIONENMENU", -1.0);
}

// WARNINGMENU belongs to the options group, so opening it from the options does not yet write the
// settings.
void OptionsScreen::onResolutionDegraded() {
  menus_.activateMenu(L"WARNINGMENU", -1.0);
}

}  // namespace TimeManagement
