// D3DInterface: the display-mode list, mode switching with its confirmation,
// and automatic degrading of the windowed resolution to the work area.

#include <array>
#include <sstream>

#include <core/LogScope.h>
#include <graphics/D3DInterface.h>
#include <graphics/RenderInterfaceLog.h>
#include <platform/win32/Win32.h>

namespace Zelvo {
namespace {

// The adapter formats asked for modes, in this order.
constexpr std::array<D3DFORMAT, 6> kModeFormats{D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10,
                                                D3DFMT_A8R8G8B8, D3DFMT_R5G6B5,
                                                D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};

// As a maximum this is the largest 32-bit value, so no mode width or height can exceed it.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

}  // namespace

// The list is emptied first, so when no Direct3D object can be had it stays empty and
// setDisplayMode then refuses every request. Rebuilding it also invalidates pointers that
// getBestDisplayMode gave out earlier.
void D3DInterface::createDisplayModeList() {
  displayModes_.clear();
  // Before the device is started, a Direct3D object of its own.
  const Retained<IDirect3D9> direct3D =
      direct3D_ ? direct3D_ : Retained<IDirect3D9>::adopt(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3D) {
    return;
  }
  renderlog::line(LogLevel::Trace, LogType::Information,
                  L"Zelvo::D3DInterface::createDisplayModeList ");
  for (D3DFORMAT format : kModeFormats) {
    // Count and index belong to one format. A format the adapter does not offer counts 0 and adds
    // nothing.
    const UINT count = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, format);
    for (UINT i = 0; i < count; ++i) {
      D3DDISPLAYMODE mode{};
      if (SUCCEEDED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, format, i, &mode))) {
        displayModes_.push_back(mode);
      }
    }
  }
  std::wostringstream text;
  text << L"create " << displayModes_.size() << L" DisplayModes";
  renderlog::line(LogLevel::Trace, LogType::Information, text.str());
  sortDisplayModeList(SortByResolution, SortByFormat, SortByRefreshRate);
}

void D3DInterface::sortDisplayModeList(int key0, int key1, int key2) {
  std::wostringstream text;
  text << L"Zelvo::D3DInterface::sortDisplayModeList " << key0 << L" " << key1 << L" " << key2;
  renderlog::line(LogLevel::Trace, LogType::Information, text.str());
  sortDisplayModes(displayModes_, key0, key1, key2);
}

// Reads params_ unchecked, so a caller must know that the parameters exist.
DisplayModeLimits D3DInterface::limits() const {
  return {params_->minResX, params_->minResY, params_->maxResX, params_->maxResY};
}

// The answer points into displayModes_, so it holds only until the list is rebuilt or sorted;
// setDisplayMode therefore copies the mode at once. Before there are parameters, the search runs
// without limits.
const D3DDISPLAYMODE* D3DInterface::getBestDisplayMode(const D3DDISPLAYMODE* wanted) const {
  DisplayModeLimits bounds;
  if (params_) {
    bounds = limits();
  }
  const int index = bestDisplayModeIndex(displayModes_, wanted, params_ ? &bounds : nullptr);
  return index < 0 ? nullptr : &displayModes_[static_cast<std::size_t>(index)];
}

int D3DInterface::findDisplayMode(const D3DDISPLAYMODE& mode) const {
  return Zelvo::findDisplayMode(displayModes_, mode);
}

std::wstring D3DInterface::getDisplayModeText(const D3DDISPLAYMODE& mode,
                                              const std::wstring& separator) {
  return displayModeText(mode, separator);
}

// These metrics give the client area of a maximized window on the primary display, so room for the
// caption and the taskbar is already taken off.
void D3DInterface::measureWorkArea() {
  workAreaWidth_ = GetSystemMetrics(SM_CXFULLSCREEN);
  workAreaHeight_ = GetSystemMetrics(SM_CYFULLSCREEN);
}

// A window larger than the work area would hang off the desktop; full
// screen has the whole display to itself.
void D3DInterface::degradeToWorkArea(bool windowed) {
  // With a work area of 1920 x 1017, a windowed 1920 x 1080 mode is over the height limit. The
  // limits are stored in the parameters, replacing whatever maximum was set before, and stay there
  // for later searches.
  params_->maxResX = windowed ? static_cast<std::uint32_t>(workAreaWidth_) : kNoLimit;
  params_->maxResY = windowed ? static_cast<std::uint32_t>(workAreaHeight_) : kNoLimit;
}

bool D3DInterface::setDisplayMode(const D3DDISPLAYMODE& wantedMode, int fullscreen, bool confirm) {
  LogScope scope(renderlog::log(), L"Zelvo::D3DInterface::setDisplayMode", LogLevel::Trace);
  if (!params_ || displayModes_.empty()) {
    renderlog::line(LogLevel::Essential, LogType::Error,
                    L"setDisplayMode: no display mode to choose from");
    return false;
  }
  const D3DDISPLAYMODE wanted = wantedMode;  // may be one of the modes changed below
  D3DInitParams& params = *params_;
  // The reset below can bring WM_DISPLAYCHANGE back to onWindowMessage, which would start another
  // switch from inside this one. The flag holds that off, so every way out after this line has to
  // clear it.
  inSetDisplayMode_ = true;
  // The snapshot has to be taken before displayMode and the present parameters change, because
  // revertDisplayMode goes back to exactly these two.
  if (confirm) {
    params.savedPresentParams = params.presentParams;
    params.savedDisplayMode = params.displayMode;
    params.confirmPending = true;
    params.confirmStartTick = GetTickCount();
  }
  // The windowed state to come decides the limits, so it is settled before the mode is chosen.
  // With -1 a windowed device stays windowed; with 1 it counts as full screen whatever it was
  // before.
  const bool windowed = fullscreen == 0 || (fullscreen < 0 && params.presentParams.Windowed);
  if (params.autoDegrade) {
    degradeToWorkArea(windowed);
  }

  requestedMode_ = wanted;
  const D3DDISPLAYMODE best = *getBestDisplayMode(&wanted);
  bool applied = false;
  // An explicit windowed state is applied even when the mode is the same, since the state alone
  // may differ. With -1 and an unchanged mode the device is spared a reset.
  if (!sameDisplayMode(best, params.displayMode) || fullscreen >= 0) {
    params.displayMode = best;
    D3DPRESENT_PARAMETERS present = params.presentParams;
    present.BackBufferWidth = best.Width;
    present.BackBufferHeight = best.Height;
    present.BackBufferFormat = best.Format;
    if (fullscreen == 0) {
      present.Windowed = TRUE;
    } else if (fullscreen > 0) {
      present.Windowed = FALSE;
    }
    // Direct3D 9 demands a refresh rate of 0 for a windowed device and fails the reset otherwise.
    present.FullScreen_RefreshRateInHz = present.Windowed ? 0 : best.RefreshRate;
    setPresenterParams(present);
    displayModeChanged.emit(params.displayMode);
    applied = true;
  }

  // A wish for 1920 x 1080 answered with 1600 x 900 is reported as degraded, but not while a
  // confirmation is being asked for.
  if (confirm) {
    modeConfirmAsk.emit();
  } else if (params.autoDegrade &&
             (best.Width < requestedMode_.Width || best.Height < requestedMode_.Height)) {
    resolutionDegraded.emit();
  }
  inSetDisplayMode_ = false;
  return applied;
}

// Passes 0 or 1 rather than -1, so the old windowed state returns even when the mode itself did
// not change. Without confirm the saved state is left alone and no new wait begins.
void D3DInterface::revertDisplayMode() {
  const D3DDISPLAYMODE saved = params_->savedDisplayMode;
  setDisplayMode(saved, params_->savedPresentParams.Windowed ? 0 : 1, false);
}

void D3DInterface::updateModeConfirmation() {
  if (!params_ || !params_->confirmPending) {
    return;
  }
  // Measured as time since the start, so the wrap of the 32-bit tick count
  // neither ends the wait at once nor lets it run forever.
  const std::uint32_t elapsed = GetTickCount() - params_->confirmStartTick;
  if (elapsed > params_->confirmTimeoutMs) {
    // Cleared before the revert, whose signals may lead back here or to confirmDisplayMode; both
    // then return at once.
    params_->confirmPending = false;
    revertDisplayMode();
    modeConfirmDone.emit(false);
    return;
  }
  // The subtraction is done in double. A timeout of 15000 with 4500 elapsed gives 10.5 seconds.
  const float secondsLeft = static_cast<float>(
      (static_cast<double>(params_->confirmTimeoutMs) - static_cast<double>(elapsed)) / 1000.0);
  modeConfirmSeconds.emit(secondsLeft);
}

void D3DInterface::confirmDisplayMode(bool keep) {
  if (!params_ || !params_->confirmPending) {
    return;
  }
  params_->confirmPending = false;
  if (!keep) {
    revertDisplayMode();
  }
  // Sent after any revert, so receivers find the final mode in place.
  modeConfirmDone.emit(keep);
}

void D3DInterface::setAutoDegrade(bool autoDegrade, bool apply) {
  if (!params_) {
    return;
  }
  // Both flags are kept even when nothing is applied now, because onWindowMessage reads them at
  // the next desktop change.
  params_->autoDegrade = autoDegrade;
  params_->autoDegradeApply = apply;
  if (!autoDegrade || !apply || !params_->presentParams.Windowed) {
    return;
  }
  measureWorkArea();
  degradeToWorkArea(true);
  const D3DDISPLAYMODE current = params_->displayMode;
  setDisplayMode(current, -1, false);
}

void D3DInterface::onWindowMessage(HWND& /*hwnd*/, UINT& message, WPARAM& /*wParam*/,
                                   LPARAM& /*lParam*/) {
  // The mode switch itself changes the display; that is no news to act on.
  if (message != WM_DISPLAYCHANGE || inSetDisplayMode_ || !params_) {
    return;
  }
  // In full screen the metrics would follow the program's own display mode, so the last windowed
  // measurement is kept.
  if (params_->presentParams.Windowed) {
    measureWorkArea();
  }
  if (!params_->autoDegrade) {
    return;
  }
  params_->maxResX = static_cast<std::uint32_t>(workAreaWidth_);
  params_->maxResY = static_cast<std::uint32_t>(workAreaHeight_);
  // Without this flag only the limits change, and the current mode stays until another switch is
  // asked for.
  if (params_->autoDegradeApply) {
    const D3DDISPLAYMODE current = params_->displayMode;
    setDisplayMode(current, -1, false);
  }
}

}  // namespace Zelvo
