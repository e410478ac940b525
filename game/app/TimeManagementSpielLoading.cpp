// The start of the game: the publisher splash, the loading steps with their
// progress bar and the loading picture.

#include <functional>
#include <string>

#include <core/LogModule.h>
#include <core/MeasureTime.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/app/ShutdownSignals.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeTutorialController.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/EffectManager.h>
#include <graphics/FloatRect.h>
#include <graphics/TextureManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutorialManager.h>
#include <input/TastaturLayoutManager.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>
#include <render3d/RenderManager.h>
#include <sound/SoundInterface.h>

namespace {

constexpr DWORD kSplashMilliseconds = 3000;
constexpr D3DCOLOR kSplashClear = 0xFFFFFFFF;
constexpr D3DCOLOR kLoadingClear = 0xFF808080;
constexpr D3DCOLOR kLoadingOpaque = 0xFFFFFFFF;

// No texture of the start is limited in size.
const Zelvo::TextureSizeLimits kAnySize(0, 0xFFFFFFFF, true, true);

// The buffers a clear may name: a configuration without a depth buffer
// would make the device refuse the whole clear.
DWORD clearFlags(Zelvo::D3DInterface& device, DWORD wanted) {
  if (!device.getPresentParams()->EnableAutoDepthStencil) {
    wanted &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
  }
  return wanted;
}

// Reads a data file and hands its root to `reader`, an empty one when the
// file could not be read: every reader takes that as "nothing to add".
void readDataFile(const std::wstring& path, const std::function<void(Zelvo::XMLNode&)>& reader) {
  Zelvo::XMLNode node;
  if (!node.load(path, 0)) {
    Zelvo::globalLog().write(
        Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
        L"TimeManagementSpiel: " + path + L" cannot be read; going on without it\n");
    node.clear();
  }
  reader(node);
}

void logLap(const std::wstring& what, Zelvo::MeasureTime& stopwatch) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Information,
                           what + std::to_wstring(stopwatch.lap()) + L"s\n");
}

}  // namespace

bool TimeManagementSpiel::pumpMessages() {
  TimeManagement::ShutdownSignals::closeWindowIfSignalled(engine_->getWindow().getHWND());
  bool quit = false;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (GetMessageW(&message, nullptr, 0, 0) == 0) {
      engine_->quit(0);
      quit = true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return !quit;
}

void TimeManagementSpiel::showSplash() {
  Zelvo::TextureManager& textures = *device_->getTextureManager();
  readDataFile(L"data\\textures\\publisher.tex",
               [&](Zelvo::XMLNode& root) { textures.load(root, kAnySize); });
  Zelvo::Texture2D* splash = textures.getTexture2D(L"PUBLISHER_SPLASH");
  if (!splash) {
    return;
  }
  const DWORD start = GetTickCount();
  const Zelvo::FloatRect screen(device_->getScreenRect());
  while (GetTickCount() - start < kSplashMilliseconds) {
    MSG message{};
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) ||
        TimeManagement::ShutdownSignals::pending()) {
      // Closing the window here ends the start like closing it while
      // loading: the quit is kept, not swallowed by the splash.
      if (!pumpMessages()) {
        quitDuringStart_ = true;
        return;
      }
      continue;
    }
    if (!device_->TestCooperative()) {
      continue;
    }
    IDirect3DDevice9* device = device_->getDevice();
    device->Clear(0, nullptr,
                  clearFlags(*device_, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL),
                  kSplashClear, 1.0f, 0);
    device->BeginScene();
    Zelvo::BaseSprite& sprite = *device_->getSprite();
    sprite.Begin(0, nullptr);
    sprite.drawInRect(splash, nullptr, screen, Zelvo::SDP_SCALE, Zelvo::SDP_SCALE, kLoadingOpaque);
    sprite.End();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
}

bool TimeManagementSpiel::loadData(Zelvo::MeasureTime& stopwatch) {
  using Reader = std::function<void(Zelvo::XMLNode&)>;
  struct Step {
    const wchar_t* file;
    Reader read;
    float progress;  // below 0: no progress call after this step
  };
  Zelvo::TextureManager& textures = *device_->getTextureManager();
  const Step steps[] = {
      {L"tastaturlayout.lay",
       [](Zelvo::XMLNode& root) {
         // Typing follows the player's own keyboard where the file has its table.
         Zelvo::TastaturLayoutManager::getInstance()->load(&root);
         Zelvo::TastaturLayoutManager::getInstance()->activateSystemLayout();
       },
       -1.0f},
      {L"data\\GUI\\Loadscreen.gui",
       [this](Zelvo::XMLNode& root) {
         gui_->load(root);
         loadingScreen_.reset(gui_->findWindow(L"LoadingScreens"));
       },
       0.1f},
      {L"data\\font.fnt",
       [](Zelvo::XMLNode& root) { Zelvo::D3DXFontInterface::getInstance()->load(root); }, 0.15f},
      {L"data\\texte.lng", [this](Zelvo::XMLNode& root) { engine_->getTextManager().load(&root); },
       0.2f},
      {L"data\\FX\\effecte.fxf",
       [this](Zelvo::XMLNode& root) { device_->getEffectManager()->load(&root); }, 0.3f},
      {L"data\\renderpass.rp",
       [&](Zelvo::XMLNode& root) {
         if (renderManager_) {
           renderManager_->load(root);
         }
         logLap(L"m_rendermanager.load() ", stopwatch);
       },
       0.4f},
      {L"data\\GUI\\menus.mnu", [this](Zelvo::XMLNode& root) { menus_->load(root); }, 0.5f},
      {L"data\\tutorial.tut", [this](Zelvo::XMLNode& root) { tutorials_->load(root); }, 0.65f},
      {L"data\\timetutorials.tut",
       [this](Zelvo::XMLNode& root) {
         tutorialController_->load(root);
         connectTutorialsAndLevels();
       },
       0.7f},
      {L"data\\menu\\mouse.tex", [&](Zelvo::XMLNode& root) { textures.load(root, kAnySize); },
       0.75f},
      {L"data\\menu\\dot.tex", [&](Zelvo::XMLNode& root) { textures.load(root, kAnySize); }, -1.0f},
      {L"data\\Sounds\\sounds.snd",
       [&](Zelvo::XMLNode& root) {
         Zelvo::SoundInterface::getInstance()->load(&root);
         logLap(L"SoundInterface.load() ", stopwatch);
       },
       0.8f},
  };
  if (quitDuringStart_) {
    return false;
  }
  for (const Step& step : steps) {
    readDataFile(step.file, step.read);
    if (step.progress >= 0.0f && !setLoadingProgress(step.progress, true)) {
      return false;
    }
  }
  for (const wchar_t* name : {L"MouseCursor0", L"MouseCursor1", L"MouseCursor2", L"MouseCursor3"}) {
    cursorTextures_.push_back(textures.getTexture2D(name));
  }
  return setLoadingProgress(0.9f, true);
}

bool TimeManagementSpiel::setLoadingProgress(const float& ratio, bool draw) {
  if (quitDuringStart_) {
    return false;
  }
  if (!loadingScreen_) {
    return true;
  }
  if (auto* bar =
          dynamic_cast<Zelvo::GUIProgressBar*>(loadingScreen_->findWindow(L"LS_SplashProgress"))) {
    bar->setRatio(ratio);
  }
  if (!pumpMessages()) {
    quitDuringStart_ = true;
    return false;
  }
  if (draw && device_->TestCooperative()) {
    drawLoadingScreen();
  }
  return true;
}

void TimeManagementSpiel::drawLoadingScreen() {
  if (!loadingScreen_) {
    return;
  }
  Zelvo::GUIWindow* picture = loadingScreen_->findWindow(L"L_SplashScreen");
  if (!picture) {
    return;
  }
  // The picture shows only in the frames drawn here, never in the GUI's own.
  picture->getOptions().visible = true;
  IDirect3DDevice9* device = device_->getDevice();
  device->Clear(0, nullptr, clearFlags(*device_, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), kLoadingClear,
                1.0f, 0);
  device->BeginScene();
  Zelvo::BaseSprite& sprite = *device_->getSprite();
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  Zelvo::GUIWindow::resetStencil();
  loadingScreen_->onDraw(Zelvo::FloatRect(device_->getScreenRect()));
  sprite.End();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  picture->getOptions().visible = false;
}
