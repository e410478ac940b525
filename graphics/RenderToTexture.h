#pragma once
// An off-screen render target with a texture of its own: its owner draws
// into it in a slot on renderSignal, and afterwards draws the texture like
// any other (the level views of the game are such targets, shown in GUI
// windows).
//
//   RenderToTexture view(d3d.getTextureContext(), RECT{0, 0, 1024, 768}, D3DFMT_X8R8G8B8,
//                        D3DFMT_D24S8);
//   view.recreate();
//   view.renderSignal.connect(this, &LevelView::drawLevel);  // clears and draws
//   view.createdSignal.connect(this, &LevelView::redraw);    // calls view.render()
//   view.render();
//   sprite.draw(&view.getTexture(), nullptr, placement, SDP_SCALE, SDP_SCALE, 0xFFFFFFFF);
//
// The texture lives in the default pool, so the target follows the device
// interface of its context: it gives everything up on deviceLost and makes it again on
// deviceReset, announcing each successful creation on createdSignal (the
// new texture holds no picture until the next render). A colour format of
// 0 means the display mode's format, a depth-stencil format of 0 D24S8.
// Nothing is created by the constructors; failures leave the target
// uncreated without a log line, and render does nothing then.

#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/Texture2D.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>

namespace Zelvo {

class RenderToTexture : public sigslot::has_slots<> {
 public:
  // A 1024 x 768 target in the display mode's format with a D24S8 depth buffer.
  explicit RenderToTexture(const TextureContext& context);
  // The texture is as large as `rect`; the scene's viewport starts at the
  // rectangle's left and top.
  RenderToTexture(const TextureContext& context, const RECT& rect, const D3DFORMAT& colourFormat,
                  const D3DFORMAT& depthFormat);
  // Each target owns its device objects and connections; only settings are
  // taken over, by assignment.
  RenderToTexture(const RenderToTexture&) = delete;
  ~RenderToTexture() override;

  // Releases this target's objects and takes the other's rectangle and
  // formats; recreates only when the other target is created. Signals,
  // their receivers, the context and the texture's name stay.
  RenderToTexture& operator=(const RenderToTexture& other);

  // Makes the texture, its surface and the render-to-surface helper from the
  // stored settings and emits createdSignal; also runs on every device reset.
  void create();
  // Gives up the device objects; also runs on every device loss.
  void release();
  void recreate();
  // Opens a scene on the texture, emits renderSignal and closes the scene.
  // Does nothing while the target is not created.
  void render();

  Texture2D& getTexture() { return texture_; }
  RECT getRect() const { return rect_; }

  sigslot::signal1<RenderToTexture&> renderSignal;
  sigslot::signal1<RenderToTexture&> createdSignal;

 private:
  static constexpr D3DFORMAT kDefaultDepthFormat = D3DFMT_D24S8;

  D3DInterface& d3d() const { return texture_.getContext().device; }
  bool createObjects();
  D3DFORMAT colourFormatToUse() const;
  void onTextureLost(BaseTexture* texture);
  void onTextureReset(BaseTexture* texture);

  Retained<ID3DXRenderToSurface> renderToSurface_;
  Retained<IDirect3DSurface9> surface_;
  Texture2D texture_;
  D3DVIEWPORT9 viewport_{};
  int width_ = 0;
  int height_ = 0;
  RECT rect_{};
  D3DFORMAT colourFormat_ = D3DFMT_UNKNOWN;
  D3DFORMAT depthFormat_ = D3DFMT_UNKNOWN;
  bool created_ = false;
};

}  // namespace Zelvo
