#pragma once
// The options ("OPTIONENMENU") and their two dialogs: full screen, display
// mode (greyed out when the screen offers only one) and the two volumes on
// sliders, and the display-mode change with its confirmation
// ("USE_SETTINGS_MENU") or the warning that the mode had to be lowered
// ("WARNINGMENU"). Volumes apply at once, with a sample of the
// effects at every tenth of the way; the display mode only when the player
// leaves the options, and it comes back by itself unless the player keeps
// it in time. The settings are written as soon as the player is done with
// the options.

#include <cstdint>
#include <functional>
#include <string>

#include <core/sigslot.h>
#include <graphics/DisplayModeList.h>

namespace Zelvo {
class D3DInterface;
class GUIMenuManagerN;
class GUISlider;
class GUISystem;
class ZelvoEngine;
}  // namespace Zelvo

namespace TimeManagement {

class MyGlobals;

class OptionsScreen : public sigslot::has_slots<> {
 public:
  // `playCue` plays a cue of the default sound bank.
  OptionsScreen(Zelvo::ZelvoEngine& engine, Zelvo::D3DInterface& device, Zelvo::GUISystem& gui,
                Zelvo::GUIMenuManagerN& menus, std::function<void(const std::wstring&)> playCue);

  // Sets the sliders from the device and `settings` (none: silent) and
  // follows them from then on.
  void initWindows(MyGlobals* settings);
  // The options came in: the display-mode slider shows the mode in force.
  void onShown();
  // A change of menus from `from` to `to`: leaving the options and their
  // dialogs writes the settings (settingsNotSaved when that fails).
  void onMenuChanged(const std::wstring& from, const std::wstring& to);

  void onFullscreenSliderChanged(Zelvo::GUISlider& slider, const float& value);
  void onResolutionSliderChanged(Zelvo::GUISlider& slider, const float& value);
  void onSoundSliderChanged(Zelvo::GUISlider& slider, const float& value);
  void onMusicSliderChanged(Zelvo::GUISlider& slider, const float& value);

  // Back past the options and their dialogs, applying a new display mode.
  void leave();
  void acceptDisplayMode();
  void refuseDisplayMode();
  // The device's questions and news about a display-mode change.
  void onDisplayModeConfirmAsk();
  void onDisplayModeConfirmCountdown(const float& seconds);
  void onDisplayModeConfirmDone(const bool& accepted);
  void onResolutionDegraded();

  // The path of the settings file that could not be written.
  sigslot::signal1<const std::wstring&> settingsNotSaved;

 private:
  // The slider of that name, set up; null without one.
  Zelvo::GUISlider* initSlider(const wchar_t* name, float maximum, float value,
                               void (OptionsScreen::*handler)(Zelvo::GUISlider&, const float&));
  void resetModeIndices();
  void setVolumeLabel(Zelvo::GUISlider& slider, const wchar_t* textId, float value);

  Zelvo::ZelvoEngine& engine_;
  Zelvo::D3DInterface& device_;
  Zelvo::GUISystem& gui_;
  Zelvo::GUIMenuManagerN& menus_;
  std::function<void(const std::wstring&)> playCue_;
  const Zelvo::DisplayModeList& displayModes_;
  MyGlobals* settings_ = nullptr;
  std::uint32_t currentMode_ = 0;
  std::uint32_t selectedMode_ = 0;
  bool appliedFullscreen_ = false;
  bool selectedFullscreen_ = false;
  float sampledSoundVolume_ = -100.0f;  // the effects volume last heard as a sample
};

}  // namespace TimeManagement
