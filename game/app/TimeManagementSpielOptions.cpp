// The options: full screen, display mode and the two volumes on sliders,
// the display-mode change with its confirmation, and the screenshot key.
// Volumes apply at once; the display mode only when the player leaves the
// options, and it comes back by itself unless the player keeps it in time.

#include <cmath>
#include <cstdint>
#include <string>

#include <core/ApplicationInfo.h>
#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/MyGlobals.h>
#include <game/app/StartParams.h>
#include <game/app/TimeManagementSpiel.h>
#include <graphics/D3DInterface.h>
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISlider.h>
#include <gui/GUISystem.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <platform/d3dx9/D3DXTextureFile.h>

namespace {

constexpr unsigned char kScreenshotKey = 0x41;  // F7
// Numbers the screenshots of one run, from 0.
std::uint32_t screenshotCounter = 0;

bool isOptionsDialog(const std::wstring& menu) {
  return menu == L"USE_SETTINGS_MENU" || menu == L"WARNINGMENU" || menu == L"OPTIONENMENU";
}

}  // namespace

void TimeManagementSpiel::saveSettingsOnLeavingOptions(const std::wstring& from,
                                                       const std::wstring& to) {
  // Written as soon as the player is done with them, so that a crash or a
  // kill later in the session does not take them along.
  if (isOptionsDialog(from) && !isOptionsDialog(to)) {
    engine_->save(TimeManagement::configFilePath());
  }
}

void TimeManagementSpiel::initOptionsWindows() {
  appliedFullscreen_ = !device_->getPresentParams()->Windowed;
  selectedFullscreen_ = appliedFullscreen_;
  initSlider(L"FullscreenSlider", 1.0f, selectedFullscreen_ ? 1.0f : 0.0f,
             &TimeManagementSpiel::onFullscreenSliderChanged);
  initSlider(L"AufloesungSlider", static_cast<float>(displayModes_->size()) - 1.0f,
             static_cast<float>(currentMode_), &TimeManagementSpiel::onResolutionSliderChanged);
  const float sound = settings_ ? settings_->getSoundVolume() : 0.0f;
  const float music = settings_ ? settings_->getMusicVolume() : 0.0f;
  initSlider(L"SoundSlider", 100.0f, sound, &TimeManagementSpiel::onSoundSliderChanged);
  initSlider(L"MusicSlider", 100.0f, music, &TimeManagementSpiel::onMusicSliderChanged);
  profileScreen_.initTutorialCheckboxes();
}

void TimeManagementSpiel::initSlider(const wchar_t* name, float maximum, float value,
                                     void (TimeManagementSpiel::*handler)(Zelvo::GUISlider&,
                                                                          const float&)) {
  auto* slider = dynamic_cast<Zelvo::GUISlider*>(gui_->findWindow(name));
  if (!slider) {
    return;
  }
  slider->setRange(0.0f, maximum);
  slider->valueChanged.connect(this, handler);
  slider->setValue(value);
  // The label is filled also when the value did not change.
  (this->*handler)(*slider, slider->getValue());
}

void TimeManagementSpiel::onFullscreenSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  selectedFullscreen_ = value > 0.5f;
  if (Zelvo::GUILabel* label = slider.getLabel()) {
    Zelvo::TextManager& texts = engine_->getTextManager();
    label->setText(texts.getString(label->getTextID()) +
                   texts.getString(selectedFullscreen_ ? L"O_AN" : L"O_AUS"));
  }
}

void TimeManagementSpiel::onResolutionSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  selectedMode_ = static_cast<std::uint32_t>(value);
  Zelvo::GUILabel* label = slider.getLabel();
  if (label && selectedMode_ < displayModes_->size()) {
    const D3DDISPLAYMODE& mode = (*displayModes_)[selectedMode_];
    // A rate the system does not know is not shown as "0 Hz".
    const std::wstring text = Zelvo::D3DInterface::getDisplayModeText(mode, L"\n");
    label->setText(mode.RefreshRate == 0 ? text.substr(0, text.find(L'\n')) : text);
  }
}

void TimeManagementSpiel::onSoundSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  if (settings_) {
    settings_->setSoundVolume(value);
  }
  // The player hears the new level: a sample at every tenth of the way.
  if (std::fabs(value - sampledSoundVolume_) >= 10.0f && isMenuActive(L"OPTIONENMENU")) {
    sampledSoundVolume_ = value;
    playDefaultCue(L"Combine");
  }
  const Zelvo::Text* text = engine_->getTextManager().getText(L"O_SOUND_VOLUME_PERC");
  if (text && slider.getLabel()) {
    slider.getLabel()->setText(text->format(1, static_cast<int>(value)));
  }
}

void TimeManagementSpiel::onMusicSliderChanged(Zelvo::GUISlider& slider, const float& value) {
  if (settings_) {
    settings_->setMusicVolume(value);
  }
  const Zelvo::Text* text = engine_->getTextManager().getText(L"O_MUSIC_VOLUME_PERC");
  if (text && slider.getLabel()) {
    slider.getLabel()->setText(text->format(1, static_cast<int>(value)));
  }
}

void TimeManagementSpiel::leaveOptions() {
  // Back past the options and their dialogs, but never past the oldest
  // menu: one of them there would keep coming back.
  Zelvo::GUIMenuN* menu = menus_->undo(-1, -1.0);
  while (menu && isOptionsDialog(menu->getName())) {
    const std::int32_t before = menus_->getHistoryPosition();
    menu = menus_->undo(-1, -1.0);
    if (menus_->getHistoryPosition() == before) {
      break;
    }
  }
  if (selectedMode_ == currentMode_ && selectedFullscreen_ == appliedFullscreen_) {
    return;
  }
  appliedFullscreen_ = selectedFullscreen_;
  if (selectedMode_ < displayModes_->size()) {
    device_->setDisplayMode((*displayModes_)[selectedMode_], selectedFullscreen_ ? 1 : 0, true);
  }
  resetModeIndices();
}

void TimeManagementSpiel::resetModeIndices() {
  currentMode_ =
      static_cast<std::uint32_t>(device_->findDisplayMode(device_->getInitParams()->displayMode));
  selectedMode_ = currentMode_;
}

void TimeManagementSpiel::acceptDisplayMode() {
  device_->confirmDisplayMode(true);
  resetModeIndices();
}

void TimeManagementSpiel::refuseDisplayMode() {
  device_->confirmDisplayMode(false);
  resetModeIndices();
}

void TimeManagementSpiel::onDisplayModeConfirmAsk() {
  menus_->activateMenu(L"USE_SETTINGS_MENU", -1.0);
}

void TimeManagementSpiel::onDisplayModeConfirmCountdown(const float& seconds) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(gui_->findWindow(L"US_LABEL"));
  if (!label) {
    return;
  }
  if (const Zelvo::Text* text = engine_->getTextManager().getText(label->getTextID())) {
    label->setText(text->format(1, static_cast<double>(seconds)));
  }
}

void TimeManagementSpiel::onDisplayModeConfirmDone(const bool& accepted) {
  if (accepted) {
    menus_->activateMenu(L"HAUPTMENU", -1.0);
    return;
  }
  // Refused or run out: the device is back in the previous mode.
  resetModeIndices();
  appliedFullscreen_ = !device_->getPresentParams()->Windowed;
  selectedFullscreen_ = appliedFullscreen_;
  if (auto* slider = dynamic_cast<Zelvo::GUISlider*>(gui_->findWindow(L"FullscreenSlider"))) {
    slider->setValue(appliedFullscreen_ ? 1.0f : 0.0f);
    onFullscreenSliderChanged(*slider, slider->getValue());
  }
  menus_->activateMenu(L"OPTIONENMENU", -1.0);
}

void TimeManagementSpiel::onResolutionDegraded() {
  menus_->activateMenu(L"WARNINGMENU", -1.0);
}

void TimeManagementSpiel::onKeyPressed(Zelvo::KeyState& /*keys*/, const unsigned char& scanCode) {
  if (scanCode == kScreenshotKey) {
    saveScreenshot();
  }
}

void TimeManagementSpiel::saveScreenshot() {
  IDirect3DDevice9* device = device_->getDevice();
  const RECT screen = device_->getScreenRect();
  Zelvo::Retained<IDirect3DTexture9> copy;
  Zelvo::Retained<IDirect3DSurface9> target;
  Zelvo::Retained<IDirect3DSurface9> level;
  if (!device ||
      FAILED(D3DXCreateTexture(device, static_cast<UINT>(screen.right - screen.left),
                               static_cast<UINT>(screen.bottom - screen.top), 1, 0,
                               device_->getPresentParams()->BackBufferFormat, D3DPOOL_SYSTEMMEM,
                               copy.out())) ||
      FAILED(device->GetRenderTarget(0, target.out())) ||
      FAILED(copy->GetSurfaceLevel(0, level.out())) ||
      FAILED(device->GetRenderTargetData(target.get(), level.get()))) {
    Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
                             L"Screenshot: the screen could not be copied\n");
    return;
  }
  // The save folder is the one folder the program writes into.
  const std::wstring file = engine_->getApplicationInfo()->getSaveDirectory() + L"\\Screenshot_" +
                            std::to_wstring(screenshotCounter) + L".png";
  if (FAILED(D3DXSaveTextureToFileW(file.c_str(), D3DXIFF_PNG, copy.get(), nullptr))) {
    Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
                             L"Screenshot: " + file + L" could not be written\n");
    return;
  }
  ++screenshotCounter;
}
