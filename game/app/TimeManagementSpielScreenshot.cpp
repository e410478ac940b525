// The keys the game reacts to itself: the screenshot key (the screen as
// shown, written as a numbered PNG file into the working folder), and any
// other key takes a story scene on. Typing follows a keyboard layout that
// the player switches while the game runs.

#include <cstdint>
#include <string>

#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/ZelvoEngine.h>
#include <game/app/TimeManagementSpiel.h>
#include <graphics/D3DInterface.h>
#include <input/TastaturLayoutManager.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/win32/Messages.h>

namespace {

constexpr unsigned char kScreenshotKey = 0x41;  // F7
// Numbers the screenshots of one run, from 0.
std::uint32_t screenshotCounter = 0;

}  // namespace

void TimeManagementSpiel::onKeyPressed(Zelvo::KeyState& /*keys*/, const unsigned char& scanCode) {
  if (scanCode == kScreenshotKey) {
    saveScreenshot();
  } else {
    story_.onKeyPressed();
  }
}

void TimeManagementSpiel::onWindowMessage(HWND& /*hwnd*/, UINT& message, WPARAM& /*wParam*/,
                                          LPARAM& /*lParam*/) {
  if (message == WM_INPUTLANGCHANGE) {
    Zelvo::TastaturLayoutManager::getInstance()->activateSystemLayout();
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
  // Each run numbers its screenshots from 0, over those of an earlier run.
  const std::wstring file = L"Screenshot_" + std::to_wstring(screenshotCounter) + L".png";
  if (FAILED(D3DXSaveTextureToFileW(file.c_str(), D3DXIFF_PNG, copy.get(), nullptr))) {
    Zelvo::globalLog().write(
        Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
        L"Screenshot: " + file + L" could not be written into the working folder\n");
    return;
  }
  ++screenshotCounter;
}
