// The game's frame: the update and render steps, window activation, and the
// handlers that keep the game clock consistent.

#include <algorithm>
#include <cmath>

#include <core/TextManager.h>
#include <core/ZelvoEngine.h>
#include <game/app/MyGlobals.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeEventManager.h>
#include <game/script/TimeGUIManager.h>
#include <game/script/TimeWishManager.h>
#include <graphics/BaseSprite.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/TutorialManager.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/d3dx9/D3DXFont.h>

namespace {

// Wherever nothing else is drawn, the player sees white.
constexpr D3DCOLOR kClearColour = 0xFFFFFFFF;
constexpr D3DCOLOR kPauseVeil = 0xA0000000;
constexpr D3DCOLOR kFrameOpaque = 0xFFFFFFFF;
// A pause slot of the game clock per reason.
constexpr unsigned char kTutorialPauseSlot = 7;
// One update step never moves the level further than this.
constexpr double kLongestLevelStep = 1.0;
constexpr float kCursorSize = 50.0f;

}  // namespace

bool TimeManagementSpiel::isMenuActive(const std::wstring& name) const {
  const Zelvo::GUIMenuN* menu = menus_->findMenu(name);
  return menu && menu->isActive();
}

void TimeManagementSpiel::update() {
  Zelvo::PerfTimer& clock = engine_->getPerfTimer();
  const double gameStep = clock.getDeltaTime();
  const double realStep = clock.getRealDeltaTime();
  // The mouse and key handlers run inside the poll.
  Zelvo::DirectInputInterface::getInstance()->update();
  gui_->update(realStep);
  showUnseenFileNote();
  menus_->update(realStep);
  tutorials_->update(realStep);
  story_.update(realStep);
  // The HUD runs on real time, so it keeps counting while the level pauses.
  TimeManagement::TimeGUIManager::getInstance()->update(realStep);

  levelTime_ += active_ ? gameStep : 0.0;
  if (levelTime_ <= levelStep_) {
    return;
  }
  const double step = std::min(std::floor(levelTime_ / levelStep_) * levelStep_, kLongestLevelStep);
  levelTime_ = std::fmod(levelTime_, levelStep_);
  // Time spent in other menus is dropped, not saved up.
  if (isMenuActive(L"INGAMEMENU") || isMenuActive(L"LEVELAUSWAHLMENU") ||
      isMenuActive(L"TROPHYMENU")) {
    advanceLevel(step);
  }
}

void TimeManagementSpiel::advanceLevel(double step) {
  TimeManagement::TimeRenderObjectManager::getInstance()->update(step);
  TimeManagement::TimeEventManager::getInstance()->update(step);
  TimeManagement::TimeWishManager::getInstance()->update(step);
}

void TimeManagementSpiel::render() {
  // A lost device, or one being reset in this very pass, cannot take a frame.
  if (!device_->TestCooperative()) {
    return;
  }
  const Zelvo::MouseState& mouse = Zelvo::DirectInputInterface::getInputState().mouse;
  const D3DXVECTOR2 pointer(mouse.absX, mouse.absY);
  IDirect3DDevice9* device = device_->getDevice();
  DWORD flags = D3DCLEAR_TARGET;
  if (device_->getPresentParams()->EnableAutoDepthStencil) {
    flags |= D3DCLEAR_ZBUFFER;
  }
  device->Clear(0, nullptr, flags, kClearColour, 1.0f, 0);
  renderLevelViews();
  device->BeginScene();
  gui_->draw();
  Zelvo::BaseSprite& sprite = *device_->getSprite();
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  if (!active_) {
    drawPauseVeil();
  }
  drawCursor(pointer);
  sprite.End();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void TimeManagementSpiel::drawPauseVeil() {
  RECT screen = device_->getScreenRect();
  if (settings_) {
    settings_->drawPanel(screen, 0, kPauseVeil, 0, 0, 0, 0, 0, 0);
  }
  Zelvo::D3DXFontInterface::getInstance()->drawTextWithFontName(
      L"PauseFont", engine_->getTextManager().getString(L"PAUSE"), screen, DT_CENTER | DT_VCENTER,
      L"PauseText");
}

void TimeManagementSpiel::drawCursor(const D3DXVECTOR2& mouse) {
  // Over the window frame the system's own cursor shows.
  if (!Zelvo::DirectInputInterface::getInstance()->isCursorHidden() || !settings_) {
    return;
  }
  // The configuration may name a cursor that does not exist: none is drawn.
  const std::uint32_t index = settings_->getMouseCursor();
  if (index >= cursorTextures_.size()) {
    return;
  }
  const Zelvo::BaseSprite::SpriteDrawRect placement(
      mouse, D3DXVECTOR2(kCursorSize, kCursorSize), 0.0f, D3DXVECTOR2(0.0f, 0.0f),
      Zelvo::BaseSprite::SpriteDrawRect::RELATIV |
          Zelvo::BaseSprite::SpriteDrawRect::MOVE_ROTCENTER_TO_POS);
  device_->getSprite()->draw(cursorTextures_[index], nullptr, placement, Zelvo::SDP_SCALE,
                             Zelvo::SDP_SCALE, kFrameOpaque);
}

void TimeManagementSpiel::onWindowActivated(const bool& active) {
  active_ = active;
  // Two advances in a row: the time spent inactive does not arrive as one
  // huge step.
  if (active) {
    engine_->getPerfTimer().update();
    engine_->getPerfTimer().update();
  }
}

void TimeManagementSpiel::onTutorialStarted() {
  engine_->getPerfTimer().setPause(kTutorialPauseSlot, true);
}

void TimeManagementSpiel::onTutorialEnded() {
  engine_->getPerfTimer().setPause(kTutorialPauseSlot, false);
}

void TimeManagementSpiel::onNumberedLevelLoaded(const std::uint32_t& number) {
  engine_->getPerfTimer().update();
  engine_->getPerfTimer().update();
  // On the first visit the day's story scene comes before the level's
  // screen; a tutorial strip the level's start showed waits under it.
  keepLevelTutorial_ = tutorialController_->isRunning();
  const bool scene =
      story_.showDay(tutorialController_->getProfile(), number, [this] { showLevelScreen(); });
  keepLevelTutorial_ = false;
  if (!scene) {
    showLevelScreen();
  }
}

void TimeManagementSpiel::showLevelScreen() {
  // A tutorial strip the level's start showed stays: its menu comes back
  // over the level's screen, to which the strip returns when it ends.
  const bool levelTutorial = tutorialController_->isRunning();
  keepLevelTutorial_ = levelTutorial;
  menus_->activateMenu(L"INGAMEMENU", -1.0);
  keepLevelTutorial_ = false;
  if (levelTutorial) {
    menus_->activateMenu(tutorialController_->getTutorialMenu(), -1.0);
  }
}

void TimeManagementSpiel::onNamedLevelLoaded(const std::wstring& /*name*/) {
  engine_->getPerfTimer().update();
  engine_->getPerfTimer().update();
  profiles_->save();
}
