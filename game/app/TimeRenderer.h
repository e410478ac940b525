#pragma once
// A level view: the loaded level drawn into an off-screen target of its own
// (1024 x 768 level pixels) and shown stretched over a bound GUI window.
// LevelViews holds three: the in-game screen, the level selection and the
// trophy room. Points convert between the screen and the level through the
// bound window; without one (or with one of no size) every point maps to
// (0, 0).

#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/RenderToTexture.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class BaseSprite;
class GUIWindow;
}  // namespace Zelvo

namespace TimeManagement {

class TimeCamera;

class TimeRenderer : public sigslot::has_slots<> {
 public:
  // The target has no size and is not created until setRenderTarget.
  TimeRenderer(Zelvo::BaseSprite* sprite, TimeCamera* camera);
  // Releases the bound window.
  ~TimeRenderer() override;
  TimeRenderer(const TimeRenderer&) = delete;
  TimeRenderer& operator=(const TimeRenderer&) = delete;

  // A new target of the rectangle's size (X8R8G8B8 with D24S8), created now.
  void setRenderTarget(const RECT& rect);
  // Draws the level into the target.
  void render();
  // Holds one reference on the window (null unbinds) and draws the target's
  // texture over it whenever it is drawn.
  void bindWindow(Zelvo::GUIWindow* window);
  Zelvo::GUIWindow* getWindow() const { return window_.get(); }

  D3DXVECTOR2 screenToView(const D3DXVECTOR2& point) const;
  D3DXVECTOR2 viewToScreen(const D3DXVECTOR2& point) const;

  Zelvo::RenderToTexture& getTarget() { return target_; }

  // Slots.
  void renderScene(Zelvo::RenderToTexture& target);
  void onTargetCreated(Zelvo::RenderToTexture& target);
  void drawIntoWindow(Zelvo::GUIWindow& window, const bool& drawn);

 private:
  // Whether a window is bound and has a size to divide by.
  bool hasArea() const;

  Zelvo::RenderToTexture target_;
  Zelvo::Retained<Zelvo::GUIWindow> window_;
  Zelvo::BaseSprite* sprite_;
  TimeCamera* camera_;
};

}  // namespace TimeManagement
