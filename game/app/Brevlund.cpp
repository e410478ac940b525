/*
 * Drives the main menu's animations and the pointer's dot trail, and composes the frame. Window
 * signals set the hovered button; update then advances the animations, the dots and the time owed
 * for new dots. render spends that time halfway through the frame, because a new dot takes its
 * colour from what is already drawn. The pixel copy used for this follows the device's lost and
 * reset signals.
 */
#include "game/app/Brevlund.h"

#include <cmath>
#include <cstdint>

#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/app/SidePanels.h>
#include <graphics/AnimationFrame.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>
#include <graphics/TextureManager.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/crt/Rand.h>

namespace {

// Window and animation names for one button; a row's position is also its index in menuButtons_
// and the value of hovered_.
struct ButtonNames {
  const wchar_t* button;
  const wchar_t* animationWindow;
  const wchar_t* animation;
};

// "THROPY" is how the animation library spells it.
constexpr ButtonNames kButtonNames[Brevlund::kMenuButtons] = {
    {L"H_Start", L"H_Start_Ani", L"HAUPTMENU_A_START"},
    {L"H_Trophy", L"H_Trophy_Ani", L"HAUPTMENU_A_THROPY"},
    {L"H_Profil", L"H_Profil_Ani", L"HAUPTMENU_A_PROFIL"},
    {L"H_Optionen", L"H_Optionen_Ani", L"HAUPTMENU_A_OPTIONEN"},
    {L"H_Hilfe", L"H_Hilfe_Ani", L"HAUPTMENU_A_HILFE"},
    {L"H_Credits", L"H_Credits_Ani", L"HAUPTMENU_A_CREDITS"},
    {L"H_Exit", L"H_Exit_Ani", L"HAUPTMENU_A_EXIT"},
};

constexpr D3DCOLOR kClearColour = 0xFFFFFFFF;
// At most this many intervals of dot time are made up for after a stall.
constexpr double kDotCatchUp = 5.0;
// New dots start below and right of the pointer's tip.
constexpr float kDotOffset = 30.0f;
// The GUI layer of the dialogs' veil: the dots fall under the dialogs, the
// tutorial notes and the tooltips, which lie on it and above.
constexpr std::uint32_t kDialogLayer = 40;

// A random number from 0 to 1. The cast comes before the division, which in whole numbers would
// drop the fraction.
double unit() {
  return static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
}

// The animation's current frame as the window's picture.
void showFrame(Zelvo::GUIWindow& window, const Zelvo::Texture2DAnimation& animation) {
  // Without a current frame the window keeps the picture it had.
  const Zelvo::AnimationFrame* frame = animation.getCurrentFrame();
  if (!frame) {
    return;
  }
  Zelvo::GUIDrawOptions& options = window.getDrawOptions();
  options.setTexNormal(frame->texture.get());
  options.texPart = frame->rect;
  options.useTexPart = true;
}

// The main menu's button animations, into the animation library.
void loadMenuAnimations() {
  // If the file does not load, the library gets nothing from here; the code using the animations
  // checks them for null.
  Zelvo::XMLNode library;
  if (library.load(L"Data\\GUI\\Hauptmenu\\hauptmenu2.ani", 0)) {
    Zelvo::Texture2DAnimationManager::getInstance()->load(library);
  }
}

}  // namespace

// The base constructor has to set device_ first, since screenPixel_ is built from it.
// findMenuButtons comes last and needs the windows and animations to be loaded.
Brevlund::Brevlund() : TimeManagementSpiel(&loadMenuAnimations), screenPixel_(*device_) {
  device_->deviceLost.connect(this, &Brevlund::releasePixelCopy);
  device_->deviceReset.connect(this, &Brevlund::createPixelCopy);
  createPixelCopy();
  Zelvo::TextureManager& textures = *device_->getTextureManager();
  dotTexture_ = textures.getTexture2D(L"Dot2");
  leftPanel_ = textures.getTexture2D(L"I_LEFT");
  rightPanel_ = textures.getTexture2D(L"I_RIGHT");
  if (Zelvo::GUIWindow* ingame = gui_->findWindow(L"I_IngameMenu")) {
    ingame->drawn.connect(this, &Brevlund::drawSidePanels);
  }
  levelWindow_ = gui_->findWindow(L"I_RenderWindow");
  findMenuButtons();
}

Brevlund::~Brevlund() {
  releasePixelCopy();
}

// Stores the windows and animation of each button. Any of them may be missing, so later code tests
// each pointer. The first frame is shown at once, so that a button has a picture before it is ever
// hovered.
void Brevlund::findMenuButtons() {
  Zelvo::Texture2DAnimationManager& library = *Zelvo::Texture2DAnimationManager::getInstance();
  for (int i = 0; i < kMenuButtons; ++i) {
    MenuButton& entry = menuButtons_[i];
    entry.button = gui_->findWindow(kButtonNames[i].button);
    entry.animationWindow = gui_->findWindow(kButtonNames[i].animationWindow);
    entry.animation = library.getAnimation(kButtonNames[i].animation);
    if (entry.button) {
      entry.button->mouseEnter.connect(this, &Brevlund::onButtonEnter);
      entry.button->mouseLeave.connect(this, &Brevlund::onButtonLeave);
    }
    if (entry.animation && entry.animationWindow) {
      showFrame(*entry.animationWindow, *entry.animation);
    }
  }
}

void Brevlund::createPixelCopy() {
  screenPixel_.create();
}

void Brevlund::releasePixelCopy() {
  screenPixel_.destroy();
}

void Brevlund::onButtonEnter(Zelvo::GUIWindow& window) {
  for (int i = 0; i < kMenuButtons; ++i) {
    if (menuButtons_[i].button == &window) {
      hovered_ = i;
      // With the timer at zero, the next update starts the animation at once instead of after a
      // wait.
      animationTimer_ = 0.0;
    }
  }
}

void Brevlund::onButtonLeave(Zelvo::GUIWindow& /*window*/) {
  hovered_ = -1;
}

void Brevlund::drawSidePanels(Zelvo::GUIWindow& window, const bool& drawn) {
  if (!drawn || !levelWindow_) {
    return;
  }
  // The qualified name picks the free function; unqualified, the call would find this method.
  TimeManagement::drawSidePanels(*device_->getSprite(), leftPanel_, rightPanel_,
                                 window.getScreenRect(), levelWindow_->getScreenRect(),
                                 static_cast<D3DCOLOR>(window.getDrawColor()));
}

void Brevlund::update() {
  TimeManagementSpiel::update();
  const double dt = engine_->getPerfTimer().getRealDeltaTime();
  // No dot time is collected on the in-game screen, but dots already falling go on moving.
  if (!isMenuActive(L"INGAMEMENU")) {
    dotTime_ += dt;
  }
  animateMenuButtons(dt);
  moveDots(dt);
}

void Brevlund::animateMenuButtons(double dt) {
  if (hovered_ >= 0) {
    MenuButton& hovered = menuButtons_[hovered_];
    animationTimer_ -= dt;
    if (animationTimer_ <= 0.0) {
      // Draws the wait until the next restart: a unit() of 0.5 gives 0.5 * (6 - 3) + 3 = 4.5
      // seconds.
      animationTimer_ = unit() * (timerMaximum_ - timerMinimum_) + timerMinimum_;
      if (hovered.animation) {
        hovered.animation->rewind();
        hovered.animation->play();
      }
    }
    if (hovered.animation) {
      hovered.animation->update(dt);
      if (hovered.animationWindow) {
        // Only the hovered button's window gets new frames; the others keep the last one shown.
        showFrame(*hovered.animationWindow, *hovered.animation);
      }
    }
  }
  // Every animation runs on; the hovered one thus twice as fast.
  for (MenuButton& entry : menuButtons_) {
    if (entry.animation) {
      entry.animation->update(dt);
    }
  }
}

void Brevlund::moveDots(double dt) {
  const auto t = static_cast<float>(dt);
  // A dot is dropped as soon as its update returns false.
  dots_.remove_if([t](TimeManagement::TrailDot& dot) { return !dot.update(t); });
}

void Brevlund::render() {
  // A lost device, or one being reset in this very pass, cannot take a frame.
  if (!device_->TestCooperative()) {
    return;
  }
  const Zelvo::MouseState mouse = Zelvo::DirectInputInterface::getInputState().mouse;
  IDirect3DDevice9* device = device_->getDevice();
  DWORD flags = D3DCLEAR_TARGET;
  // Depth and stencil are cleared only when the device has such a buffer; Direct3D fails a Clear
  // that names a missing one.
  if (device_->getPresentParams()->EnableAutoDepthStencil) {
    flags |= D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  }
  device->Clear(0, nullptr, flags, kClearColour, 1.0f, 0);
  renderLevelViews();

  Zelvo::BaseSprite& sprite = *device_->getSprite();
  device->BeginScene();
  gui_->drawBelow(kDialogLayer);
  // The scene ends here so that makeDots can copy a picture that holds the level views and lower
  // GUI layers.
  device->EndScene();

  // The new dots take the colour of the screen drawn so far.
  makeDots(mouse);

  device->BeginScene();
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  if (dotTexture_) {
    for (const TimeManagement::TrailDot& dot : dots_) {
      dot.draw(sprite, dotTexture_);
    }
  }
  // Closing the batch before the upper GUI layers are drawn keeps the dots beneath them; the veil
  // and cursor get a batch of their own afterwards.
  sprite.End();
  gui_->drawFrom(kDialogLayer);
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  if (!active_) {
    drawPauseVeil();
  }
  drawCursor(D3DXVECTOR2(mouse.absX, mouse.absY));
  sprite.End();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Brevlund::makeDots(const Zelvo::MouseState& mouse) {
  if (dotTime_ <= dotInterval_) {
    return;
  }
  // Keeps the remainder below five intervals. At 1/30 second each, 0.45 seconds becomes about
  // 0.117, which makes three dots and leaves about 0.017 for later.
  dotTime_ = std::fmod(dotTime_, kDotCatchUp * dotInterval_);
  // Without a colour no dot is made, and the remaining time stays for a later frame.
  if (const std::optional<D3DXCOLOR> colour = screenColourAt(mouse)) {
    const D3DXVECTOR2 at(mouse.absX + kDotOffset, mouse.absY + kDotOffset);
    while (dotTime_ > dotInterval_) {
      // Both speeds lie between 50 and 100, so a new dot sets off to the right and downwards.
      const auto vx = static_cast<float>(unit() * 50.0 + 50.0);
      const auto vy = static_cast<float>(unit() * 50.0 + 50.0);
      dots_.emplace_back(at, D3DXVECTOR2(vx, vy), *colour);
      dotTime_ -= dotInterval_;
    }
  }
}

std::optional<D3DXCOLOR> Brevlund::screenColourAt(const Zelvo::MouseState& mouse) {
  // Written as a negated range test, so that a NaN position also counts as off the screen.
  if (!(mouse.relX >= 0.0f && mouse.relX < 1.0f && mouse.relY >= 0.0f && mouse.relY < 1.0f)) {
    return D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
  }
  // Scales the relative position to a pixel: 0.5 on a screen 800 wide gives column 400. Staying
  // below 1 keeps it inside the width.
  return screenPixel_.read(
      static_cast<LONG>(static_cast<float>(device_->getScreenWidth()) * mouse.relX),
      static_cast<LONG>(static_cast<float>(device_->getScreenHeight()) * mouse.relY));
}
