/*
 * Draws the level in two separate stages linked by signals. render() makes the target emit
 * renderSignal, where renderScene clears it and draws the render-param list; the bound window's
 * drawn signal later stretches the finished texture over the window. The second stage never
 * redraws the level, so the window shows the last rendered state. setRenderTarget has to come
 * first, since only it connects renderScene.
 */
#include "game/app/TimeRenderer.h"

#include <cmath>

#include <game/app/TimeRenderParamList.h>
#include <graphics/BaseSprite.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

namespace {

// The level's background, wherever no object is drawn.
constexpr D3DCOLOR kClearColour = 0xFFFFFFFF;

}  // namespace

TimeRenderer::TimeRenderer(Zelvo::BaseSprite* sprite, TimeCamera* camera)
    : target_(Zelvo::D3DInterface::getInstance()->getTextureContext()),
      sprite_(sprite),
      camera_(camera) {
  target_.createdSignal.connect(this, &TimeRenderer::onTargetCreated);
}

TimeRenderer::~TimeRenderer() {
  bindWindow(nullptr);
}

void TimeRenderer::setRenderTarget(const RECT& rect) {
  // Both slots are off while the target is replaced and recreated, and go back on only afterwards,
  // so this creation does not draw the level through onTargetCreated; the caller's render() does.
  target_.createdSignal.disconnect(this);
  target_.renderSignal.disconnect(this);
  target_ = Zelvo::RenderToTexture(target_.getTexture().getContext(), rect, D3DFMT_X8R8G8B8,
                                   D3DFMT_D24S8);
  target_.recreate();
  target_.renderSignal.connect(this, &TimeRenderer::renderScene);
  target_.createdSignal.connect(this, &TimeRenderer::onTargetCreated);
}

void TimeRenderer::render() {
  target_.render();
}

void TimeRenderer::renderScene(Zelvo::RenderToTexture& /*target*/) {
  // Without a sprite even the clear is skipped.
  if (!sprite_) {
    return;
  }
  IDirect3DDevice9* device = Zelvo::D3DInterface::getInstance()->getDevice();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
  sprite_->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  TimeRenderParamList::getInstance()->renderAll(*sprite_, *camera_);
  sprite_->End();
}

void TimeRenderer::onTargetCreated(Zelvo::RenderToTexture& target) {
  // A target made again after a device reset shows the level at once.
  if (&target == &target_) {
    render();
  }
}

void TimeRenderer::bindWindow(Zelvo::GUIWindow* window) {
  // The new reference first: a window bound again stays alive even when
  // this view held its only reference.
  Zelvo::Retained<Zelvo::GUIWindow> bound(window);
  // Disconnecting first also keeps a window that is bound again from drawing the view twice.
  if (window_) {
    window_->drawn.disconnect(this);
  }
  window_ = std::move(bound);
  if (window_) {
    window_->drawn.connect(this, &TimeRenderer::drawIntoWindow);
  }
}

void TimeRenderer::drawIntoWindow(Zelvo::GUIWindow& window, const bool& drawn) {
  if (!drawn) {
    return;
  }
  const Zelvo::FloatRect& screen = window.getScreenRect();
  // Fractions are cut towards zero, so an edge at 10.7 is drawn at 10.
  const Zelvo::FloatRect area(std::trunc(screen.left), std::trunc(screen.top),
                              std::trunc(screen.right), std::trunc(screen.bottom));
  Zelvo::D3DInterface::getInstance()->getSprite()->drawInRect(
      &target_.getTexture(), nullptr, area, Zelvo::SDP_SCALE, Zelvo::SDP_SCALE, 0xFFFFFFFF);
}

bool TimeRenderer::hasArea() const {
  if (!window_) {
    return false;
  }
  // Only a zero width or height is refused, as screenToView divides by both.
  const Zelvo::FloatRect& w = window_->getScreenRect();
  return w.right != w.left && w.bottom != w.top;
}

D3DXVECTOR2 TimeRenderer::screenToView(const D3DXVECTOR2& point) const {
  if (!hasArea()) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  const Zelvo::FloatRect& w = window_->getScreenRect();
  const RECT t = target_.getRect();
  // With a window from x = 100 to 612 and a target 1024 wide, screen x 356 gives 256 / 512 * 1024
  // = 512. Points outside the window are not clamped.
  return D3DXVECTOR2((point.x - w.left) / (w.right - w.left) * static_cast<float>(t.right - t.left),
                     (point.y - w.top) / (w.bottom - w.top) * static_cast<float>(t.bottom - t.top));
}

D3DXVECTOR2 TimeRenderer::viewToScreen(const D3DXVECTOR2& point) const {
  if (!hasArea()) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  const Zelvo::FloatRect& w = window_->getScreenRect();
  const RECT t = target_.getRect();
  // The inverse of screenToView: 512 / 1024 * 512 + 100 = 356 in the same example.
  return D3DXVECTOR2(point.x / static_cast<float>(t.right - t.left) * (w.right - w.left) + w.left,
                     point.y / static_cast<float>(t.bottom - t.top) * (w.bottom - w.top) + w.top);
}

}  // namespace TimeManagement
