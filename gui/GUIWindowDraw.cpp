// Drawing a window tree: the own layers of each window, then its children,
// clipped by the stencil buffer to the shapes of every "DRAW_IN_CLIENT_ONLY"
// window above them. The stencil holds one mask at a time, built for one
// chain of clip flags; a window whose chain differs builds it anew. Each
// clipping window of a chain raises the stencil by one inside its shape
// where all outer ones had raised it already, so that a pixel passes when
// its value reaches the number of clipping windows of the chain.

#include <algorithm>
#include <cmath>

#include <core/ScopedMeasure.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIStencilPath.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {
namespace {

constexpr D3DCOLOR kMarkerColour = 0xff0000ff;

// What the stencil buffer holds, shared by all windows: the chain it was
// built for, the chain of the window about to draw, whether the running
// batch has stencil states on, and the number of clipping levels built.
struct StencilState {
  GUIStencilPath current;
  GUIStencilPath candidate;
  bool inUse = false;
  int counter = 0;
};

StencilState& stencil() {
  static StencilState state;
  return state;
}

class Marker {
 public:
  explicit Marker(const wchar_t* name) { D3DPERF_BeginEvent(kMarkerColour, name); }
  ~Marker() { D3DPERF_EndEvent(); }
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
};

std::uint32_t channel(float x) {
  if (x >= 1.0f) {
    return 255;
  }
  if (!(x > 0.0f)) {  // also NaN
    return 0;
  }
  return static_cast<std::uint32_t>(x * 255.0f + 0.5f);
}

D3DCOLOR toArgb(const D3DXCOLOR& c) {
  return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Ends the running batch and begins a new one, so that the quads queued so
// far are drawn with the states they were queued under.
void restartBatch(BaseSprite& sprite) {
  sprite.End();
  sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
}

}  // namespace

void GUIWindow::resetStencil() {
  stencil().inUse = false;
  stencil().current.clear();
}

double GUIWindow::getEffectiveAlpha() const {
  return state_.drawOptions.alpha * (parent_ ? parent_->getEffectiveAlpha() : 1.0);
}

D3DXCOLOR GUIWindow::getDrawColor() const {
  D3DXCOLOR colour = state_.drawOptions.modulateColor;
  colour.a = static_cast<float>(colour.a * getEffectiveAlpha());
  return colour;
}

void GUIWindow::onDraw(const FloatRect& clip) {
  const Marker window(getName().c_str());
  if (!state_.options.visible) {
    return;
  }
  const FloatRect& r = screenRect_;
  bool drawnNow = false;
  if (clip.top < r.bottom && r.top < clip.bottom && clip.left < r.right && r.left < clip.right &&
      r.right - r.left != 0.0f && r.bottom - r.top != 0.0f) {
    {
      const Marker marker(L"fillStencilHelper()");
      StencilState& s = stencil();
      {
        const ScopedMeasure measure(L"GUIWindow.fillStencilHelper");
        s.candidate.clear();
        fillStencilHelper(s.candidate);
        s.candidate.append(state_.options.drawInClientOnly);
      }
      if (s.candidate != s.current) {
        rebuildStencil();
      }
    }
    const ScopedMeasure measure(L"GUIWindow.drawSelf");
    const Marker marker(L"drawSelf()");
    bool draw = true;
    bool restencil = false;
    beforeDraw.emit(*this, draw, restencil);
    if (restencil) {
      rebuildStencil();
    }
    if (draw) {
      drawSelf();
    }
    drawnNow = true;
  }
  {
    const ScopedMeasure measure(L"GUIWindow.onDraw");
    drawn.emit(*this, drawnNow);
  }
  const Marker marker(L"drawSubWindows");
  if (state_.options.drawSubwindows) {
    drawChildren(clip);
  }
}

void GUIWindow::drawChildren(const FloatRect& clip) {
  const FloatRect childClip = state_.options.drawInClientOnly ? clip.intersect(screenRect_) : clip;
  GUIStencilPath path;
  {
    const ScopedMeasure measure(L"GUIWindow.fillStencilHelper");
    fillStencilHelper(path);
    path.append(state_.options.drawInClientOnly);
  }
  // The mask a non-clipping child leaves behind is this window's chain's,
  // valid for its non-clipping siblings as well. Any other mask of a chain
  // with the same flags may belong to other windows (a clipping sibling, a
  // sibling's subtree, another branch): the child must build its own.
  GUIStencilPath siblingPath = path;
  siblingPath.append(false);
  bool siblingDrew = false;
  const RetainedSnapshot<GUIWindow> held(children_);
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!shouldDrawChild(i, held[i])) {
      continue;
    }
    StencilState& s = stencil();
    if (s.current != path && !(siblingDrew && s.current == siblingPath)) {
      s.current.clear();
    }
    held[i]->onDraw(childClip);
    siblingDrew = true;
  }
}

bool GUIWindow::shouldDrawChild(std::size_t, GUIWindow*) {
  return true;
}

void GUIWindow::fillStencilHelper(GUIStencilPath& path) const {
  if (parent_) {
    parent_->fillStencilHelper(path);
    path.append(parent_->state_.options.drawInClientOnly);
  }
}

void GUIWindow::rebuildStencil() {
  const ScopedMeasure measure(L"GUIWindow.createStencil");
  stencil().current.clear();
  stencil().counter = 0;
  createStencil(stencil().counter, 0);
}

void GUIWindow::createStencil(int& counter, int depth) {
  StencilState& s = stencil();
  D3DInterface& d3d = getSystem().getDevice();
  IDirect3DDevice9* device = d3d.getDevice();
  BaseSprite* sprite = d3d.getSprite();
  const int own = state_.options.drawInClientOnly ? 1 : 0;
  if (parent_) {
    parent_->createStencil(counter, depth + own);
  } else if (depth + own > 0) {
    if (sprite && device) {
      sprite->End();
      device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0xff646464, 1.0f, 0);
      sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
      device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    }
    s.inUse = true;
    counter = 0;
  } else if (s.inUse) {
    if (sprite) {
      restartBatch(*sprite);
    }
    s.inUse = false;
  }
  s.current.append(own != 0);
  if (!own) {
    return;
  }
  ++counter;
  s.inUse = true;
  if (!sprite || !device) {
    return;
  }
  // Raise the stencil inside this shape where all outer shapes raised it.
  restartBatch(*sprite);
  const DWORD level = static_cast<DWORD>(counter);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  device->SetRenderState(D3DRS_STENCILREF, level - 1);
  device->SetRenderState(D3DRS_STENCILMASK, 0xffffffff);
  device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xffffffff);
  device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  fillStencil();
  // From here on only pixels inside every shape of the chain are drawn.
  restartBatch(*sprite);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILREF, level);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
}

void GUIWindow::drawLayers(Texture2D* texture, const RECT* source, DWORD flagsX, DWORD flagsY,
                           D3DCOLOR colour) const {
  BaseSprite* sprite = getSystem().getDevice().getSprite();
  if (!texture || !sprite) {
    return;
  }
  // Whole pixels, so that layers of neighbouring windows meet without seams.
  const FloatRect target(std::trunc(screenRect_.left), std::trunc(screenRect_.top),
                         std::trunc(screenRect_.right), std::trunc(screenRect_.bottom));
  sprite->drawInRect(texture, source, target, flagsX, flagsY, colour);
}

void GUIWindow::fillStencil() {
  const GUIDrawOptions& d = state_.drawOptions;
  Texture2D* shape = d.getTexture(GUIDrawOptions::kTexShape);
  if (!shape) {
    drawSelf();
    return;
  }
  drawLayers(shape, nullptr, d.shapeDrawTypeX, d.shapeDrawTypeY, toArgb(getDrawColor()));
}

void GUIWindow::drawSelf() {
  const GUIDrawOptions& d = state_.drawOptions;
  const D3DXCOLOR k = getDrawColor();
  const RECT* part = d.useTexPart ? &d.texPart : nullptr;
  if (!state_.options.enabled || (parent_ && !parent_->isEnabledInChain())) {
    Texture2D* disabled = d.getTexDisable() ? d.getTexDisable() : d.getTexNormal();
    drawLayers(disabled, part, d.drawTypeX, d.drawTypeY, toArgb(k));
  } else {
    // A decorating part shows its owner's mouse-over.
    const double mark = state_.options.activateParent && parent_ ? parent_->inputState_.markBlend
                                                                 : inputState_.markBlend;
    D3DXCOLOR normal = k;
    if (d.crossBlend) {
      normal.a = static_cast<float>(normal.a * (1.0 - mark));
    }
    drawLayers(d.getTexNormal(), part, d.drawTypeX, d.drawTypeY, toArgb(normal));
    D3DXCOLOR marked = k;
    marked.a = static_cast<float>(marked.a * mark);
    drawLayers(d.getTexMark(), part, d.drawTypeX, d.drawTypeY, toArgb(marked));
  }
  drawLayers(d.getTexture(GUIDrawOptions::kTexBackground), d.useBackPart ? &d.backPart : nullptr,
             d.backDrawTypeX, d.backDrawTypeY, toArgb(k));
}

}  // namespace Zelvo
