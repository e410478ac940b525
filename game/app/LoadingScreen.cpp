#include "game/app/LoadingScreen.h"

#include <algorithm>

#include <core/ZelvoEngine.h>
#include <game/app/ShutdownSignals.h>
#include <game/app/StartFiles.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/TextureManager.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUIWindow.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>

namespace TimeManagement {

namespace {

constexpr DWORD kSplashMilliseconds = 3000;
// Taken when the display does not tell its own.
constexpr UINT kAssumedRefreshRate = 60;
constexpr D3DCOLOR kSplashClear = 0xFFFFFFFF;
constexpr D3DCOLOR kLoadingClear = 0xFF808080;
constexpr D3DCOLOR kLoadingOpaque = 0xFFFFFFFF;

// The buffers a clear may name: a configuration without a depth buffer
// would make the device refuse the whole clear.
DWORD loadingClearFlags(Zelvo::D3DInterface& device, DWORD wanted) {
  if (!device.getPresentParams()->EnableAutoDepthStencil) {
    wanted &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
  }
  return wanted;
}

}  // namespace

LoadingScreen::LoadingScreen(Zelvo::ZelvoEngine& engine, Zelvo::D3DInterface& device)
    : engine_(engine), device_(device) {}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::setWindow(Zelvo::GUIWindow* window) {
  window_.reset(window);
}

bool LoadingScreen::pumpMessages() {
  ShutdownSignals::closeWindowIfSignalled(engine_.getWindow().getHWND());
  bool quit = false;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (GetMessageW(&message, nullptr, 0, 0) == 0) {
      engine_.quit(0);
      quit = true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return !quit;
}

void LoadingScreen::showSplash() {
  Zelvo::TextureManager& textures = *device_.getTextureManager();
  readStartFile(L"data\\textures\\publisher.tex",
                [&](Zelvo::XMLNode& root) { textures.load(root, anyTextureSize()); });
  Zelvo::Texture2D* splash = textures.getTexture2D(L"PUBLISHER_SPLASH");
  if (!splash) {
    return;
  }
  const DWORD start = GetTickCount();
  const DWORD framePeriod = displayFramePeriod();
  DWORD lastFrame = start - framePeriod;  // the first frame at once
  for (DWORD shown = 0; shown < kSplashMilliseconds; shown = GetTickCount() - start) {
    MSG message{};
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || ShutdownSignals::pending()) {
      // Closing the window here ends the start like closing it while
      // loading: the quit is kept, not swallowed by the splash.
      if (!pumpMessages()) {
        closed_ = true;
        return;
      }
      continue;
    }
    // The picture does not change: one frame per picture of the display.
    const DWORD sinceFrame = GetTickCount() - lastFrame;
    if (sinceFrame < framePeriod) {
      Sleep(std::min(framePeriod - sinceFrame, kSplashMilliseconds - shown));
      continue;
    }
    lastFrame = GetTickCount();
    if (device_.TestCooperative()) {
      drawSplash(*splash);
    }
  }
}

DWORD LoadingScreen::displayFramePeriod() const {
  D3DDISPLAYMODE mode{};
  const bool known =
      SUCCEEDED(device_.getDevice()->GetDisplayMode(0, &mode)) && mode.RefreshRate > 0;
  return std::max<DWORD>(1, 1000 / (known ? mode.RefreshRate : kAssumedRefreshRate));
}

void LoadingScreen::drawSplash(Zelvo::Texture2D& splash) {
  IDirect3DDevice9* device = device_.getDevice();
  device->Clear(0, nullptr,
                loadingClearFlags(device_, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL),
                kSplashClear, 1.0f, 0);
  device->BeginScene();
  Zelvo::BaseSprite& sprite = *device_.getSprite();
  sprite.Begin(0, nullptr);
  sprite.drawInRect(&splash, nullptr, Zelvo::FloatRect(device_.getScreenRect()), Zelvo::SDP_SCALE,
                    Zelvo::SDP_SCALE, kLoadingOpaque);
  sprite.End();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

bool LoadingScreen::setProgress(const float& ratio, bool withFrame) {
  if (closed_) {
    return false;
  }
  if (!window_) {
    return true;
  }
  if (auto* bar = dynamic_cast<Zelvo::GUIProgressBar*>(window_->findWindow(L"LS_SplashProgress"))) {
    bar->setRatio(ratio);
  }
  if (!pumpMessages()) {
    closed_ = true;
    return false;
  }
  if (withFrame && frameShowsAtOnce(ratio) && device_.TestCooperative()) {
    draw();
  }
  return true;
}

bool LoadingScreen::frameShowsAtOnce(float ratio) const {
  // The loading goes on while the font files settle, without frames whose
  // text would wait for them; the full bar's frame waits.
  return ratio >= 1.0f || Zelvo::D3DXFontInterface::getInstance()->fontFilesSettled();
}

void LoadingScreen::draw() {
  if (!window_) {
    return;
  }
  Zelvo::GUIWindow* picture = window_->findWindow(L"L_SplashScreen");
  if (!picture) {
    return;
  }
  // The picture shows only in the frames drawn here, never in the GUI's own.
  picture->getOptions().visible = true;
  IDirect3DDevice9* device = device_.getDevice();
  device->Clear(0, nullptr, loadingClearFlags(device_, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER),
                kLoadingClear, 1.0f, 0);
  device->BeginScene();
  Zelvo::BaseSprite& sprite = *device_.getSprite();
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  Zelvo::GUIWindow::resetStencil();
  window_->onDraw(Zelvo::FloatRect(device_.getScreenRect()));
  sprite.End();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  picture->getOptions().visible = false;
}

}  // namespace TimeManagement
