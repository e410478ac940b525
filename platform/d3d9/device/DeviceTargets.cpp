/*
 * Binds the device's render targets and depth buffer, brackets scenes, and clears, fills and
 * copies surfaces. Arguments are checked before bound surfaces or pixels change; the calls that
 * rebind or copy then run finishDraws, so earlier draws are done before the surfaces they use are
 * replaced or overwritten. Clear goes another way: it gathers its pieces in an ImageFills and
 * hands them to the rasterizer together with the bound targets. The copying calls work on the
 * images' memory through copyBox and stretchBox, which rely on the bounds checks made here.
 */
#include <algorithm>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/device/ImageOps.h>
#include <platform/d3d9/rasterizer/ImageFills.h>

namespace platform::d3d9 {
namespace {

constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

// The part of `box` inside `limit`; false when nothing is left.
bool intersect(D3DBOX& box, const D3DBOX& limit) {
  // The box is narrowed in place even when the answer is false, so callers that need the original
  // again pass a copy.
  box.Left = std::max(box.Left, limit.Left);
  box.Top = std::max(box.Top, limit.Top);
  box.Right = std::min(box.Right, limit.Right);
  box.Bottom = std::min(box.Bottom, limit.Bottom);
  // Edges that only touch leave nothing: a box ending at 10 and a limit starting at 10 give Left
  // 10, Right 10. Inverted rectangles fail here too.
  return box.Left < box.Right && box.Top < box.Bottom;
}

D3DBOX boxOf(LONG left, LONG top, LONG right, LONG bottom) {
  // D3DBOX is unsigned while rectangles are signed. Without the clamp a left edge of -5 would turn
  // into 4294967291 and the piece would be lost; with it, -5..10 becomes 0..10.
  const auto clampToZero = [](LONG v) { return static_cast<UINT>(std::max<LONG>(0, v)); };
  return {clampToZero(left), clampToZero(top), clampToZero(right), clampToZero(bottom), 0, 1};
}

bool isColor(const Image& image) {
  return image.info().kind == FormatKind::Color;
}

}  // namespace

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* target) {
  SurfaceBase* ours = target ? SurfaceBase::from(target) : nullptr;
  // Null empties a slot, except slot 0, which must hold a target. The test for index 0 also guards
  // the dereference of `ours` further down.
  if (index >= simultaneousRenderTargets() || (index == 0 && !target) || (target && !ours) ||
      (ours && !ours->isRenderTarget())) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  renderTargets_[index].reset(ours);
  if (index == 0) {
    // A new first target brings a viewport and scissor rect covering it.
    const Image& image = ours->image();
    DeviceState& state = state_.change();
    // The depth range goes back to 0..1 as well, so a caller that wants a smaller viewport must
    // set it after the target, not before.
    state.viewport = {0, 0, image.width(), image.height(), 0.0f, 1.0f};
    state.scissorRect = {0, 0, static_cast<LONG>(image.width()), static_cast<LONG>(image.height())};
  }
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** target) {
  if (!target || index >= kRenderTargets) {
    return D3DERR_INVALIDCALL;
  }
  *target = renderTargets_[index].get();
  // An empty slot has already put null into the caller's pointer. A bound surface goes out with an
  // added reference, which the caller has to release.
  if (!*target) {
    return D3DERR_NOTFOUND;
  }
  (*target)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  SurfaceBase* ours = surface ? SurfaceBase::from(surface) : nullptr;
  if ((surface && !ours) || (ours && !ours->isDepthStencil())) {
    return D3DERR_INVALIDCALL;
  }
  // A null surface passes the checks and unbinds the depth buffer; Clear then refuses depth and
  // stencil flags.
  finishDraws();
  depthStencil_.reset(ours);
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) {
    return D3DERR_INVALIDCALL;
  }
  *surface = depthStencil_.get();
  if (!*surface) {
    return D3DERR_NOTFOUND;
  }
  (*surface)->AddRef();
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  // Scenes do not nest: a second BeginScene fails until EndScene has reset the flag, and EndScene
  // fails without an open scene.
  if (inScene_) {
    return D3DERR_INVALIDCALL;
  }
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
  SurfaceBase* depth = depthStencil_.get();
  const bool needsDepth = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // Count and rects come together or not at all. The test for a missing depth buffer stands before
  // the stencil test, which dereferences it. The z range is written as a negated "inside" so that
  // NaN is refused as well, and it matters only when depth is cleared.
  if ((count > 0) != (rects != nullptr) || (flags & ~kClearFlags) || !(flags & kClearFlags) ||
      (needsDepth && !depth) ||
      ((flags & D3DCLEAR_STENCIL) && !depth->image().info().hasStencil()) ||
      ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f))) {
    return D3DERR_INVALIDCALL;
  }
  // Stands after the argument checks, so a wrong call fails on a lost device too.
  if (cooperation_ != Cooperation::Operational) {
    return D3D_OK;  // a lost device draws nothing, without complaint
  }
  // Clearing keeps inside the viewport and, when it is on, the scissor rect.
  const D3DVIEWPORT9& vp = state_->viewport;
  D3DBOX area = {vp.X, vp.Y, vp.X + vp.Width, vp.Y + vp.Height, 0, 1};
  if (state_->renderStates[D3DRS_SCISSORTESTENABLE]) {
    const RECT& s = state_->scissorRect;
    // A scissor rect that misses the viewport leaves nothing to clear, which counts as success.
    if (!intersect(area, boxOf(s.left, s.top, s.right, s.bottom))) {
      return D3D_OK;
    }
  }
  float rgba[4];
  colorToRgba(color, rgba);
  const float depthValue = z;
  const std::uint32_t stencilValue = stencil;
  // Every piece of every target and the depth buffer, filled at once.
  ImageFills fills;
  // Without rects the loop runs once and takes the whole area as its single piece.
  const DWORD pieces = count > 0 ? count : 1;
  for (DWORD i = 0; i < pieces; ++i) {
    D3DBOX box = area;
    if (rects && !intersect(box, boxOf(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2))) {
      continue;
    }
    if (flags & D3DCLEAR_TARGET) {
      for (const auto& target : renderTargets_) {
        // Targets may differ in size, so each clips its own copy; narrowing `box` itself would
        // carry one target's limits over to the next and to the depth buffer.
        D3DBOX targetBox = box;
        if (target && intersect(targetBox, wholeBox(target->image())) && isColor(target->image())) {
          // The colour is encoded per target because each may have another format; 16 bytes hold
          // four 32-bit channels.
          std::uint8_t texel[16];
          encodeTexel(target->image().info(), rgba, texel);
          fills.fill(target->image(), targetBox, texel);
        }
      }
    }
    D3DBOX depthBox = box;
    if (needsDepth && intersect(depthBox, wholeBox(depth->image()))) {
      // A null pointer stands for the plane that was not asked for: with D3DCLEAR_ZBUFFER alone,
      // only a depth value is passed.
      fills.fillDepthStencil(depth->image(), depthBox,
                             (flags & D3DCLEAR_ZBUFFER) ? &depthValue : nullptr,
                             (flags & D3DCLEAR_STENCIL) ? &stencilValue : nullptr);
    }
  }
  if (!fills.empty()) {
    rasterizer_.clear(fills, boundTargets());
  }
  return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  SurfaceBase* ours = surface ? SurfaceBase::from(surface) : nullptr;
  D3DBOX box{};
  // The pool and format tests dereference `ours`, so the null test must stay first; boxFromRect
  // comes last and fills in the box used below.
  if (!ours || ours->holder().pool() != D3DPOOL_DEFAULT || !ours->image().info().renderable() ||
      !boxFromRect(ours->image(), rect, box)) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  float rgba[4];
  colorToRgba(color, rgba);
  std::uint8_t texel[16];
  encodeTexel(ours->image().info(), rgba, texel);
  fillBox(ours->image(), box, texel);
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
  SurfaceBase* from = renderTarget ? SurfaceBase::from(renderTarget) : nullptr;
  SurfaceBase* to = dest ? SurfaceBase::from(dest) : nullptr;
  // A target copied whole into system memory of the same size and format.
  if (!from || !to || !from->isRenderTarget() || to->holder().pool() != D3DPOOL_SYSTEMMEM ||
      from->image().format() != to->image().format() ||
      from->image().width() != to->image().width() ||
      from->image().height() != to->image().height()) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  // The equal sizes checked above are what lets the whole box land at (0, 0), as copyBox checks no
  // bounds itself.
  copyBox(from->image(), wholeBox(from->image()), to->image(), 0, 0);
  return D3D_OK;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                              IDirect3DSurface9* dest, const POINT* destPoint) {
  SurfaceBase* from = source ? SurfaceBase::from(source) : nullptr;
  SurfaceBase* to = dest ? SurfaceBase::from(dest) : nullptr;
  D3DBOX box{};
  if (!from || !to || from->holder().pool() != D3DPOOL_SYSTEMMEM ||
      to->holder().pool() != D3DPOOL_DEFAULT || from->image().format() != to->image().format() ||
      from->image().info().kind == FormatKind::Depth ||
      !boxFromRect(from->image(), sourceRect, box)) {
    return D3DERR_INVALIDCALL;
  }
  const LONG x = destPoint ? destPoint->x : 0;
  const LONG y = destPoint ? destPoint->y : 0;
  const D3DBOX target = boxOf(x, y, x + static_cast<LONG>(box.Right - box.Left),
                              y + static_cast<LONG>(box.Bottom - box.Top));
  // The signs are tested apart because boxOf clamps: x = -4 with a width of 16 would become the
  // box 0..12, which could pass as valid.
  if (x < 0 || y < 0 || !to->image().isValidBox(target)) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  copyBox(from->image(), box, to->image(), target.Left, target.Top);
  return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
  TextureCore* from = source ? TextureCore::from(source) : nullptr;
  TextureCore* to = dest ? TextureCore::from(dest) : nullptr;
  if (!from || !to || from->pool() != D3DPOOL_SYSTEMMEM || to->pool() != D3DPOOL_DEFAULT ||
      from->type() != to->type() || from->format() != to->format() ||
      from->levelCount() < to->levelCount()) {
    return D3DERR_INVALIDCALL;
  }
  // Extra top levels of the source are skipped; the rest must match in size.
  const UINT skip = from->levelCount() - to->levelCount();
  // Sizes are compared for all faces and levels before the first copy, so a mismatch leaves the
  // destination unchanged. With 10 source levels and 8 in the destination, skip is 2: level 2 of a
  // 512-wide source, 128 wide, pairs with level 0 of the destination.
  for (UINT face = 0; face < to->faceCount(); ++face) {
    for (UINT level = 0; level < to->levelCount(); ++level) {
      const Image& a = from->image(face, level + skip);
      const Image& b = to->image(face, level);
      if (a.width() != b.width() || a.height() != b.height() || a.depth() != b.depth()) {
        return D3DERR_INVALIDCALL;
      }
    }
  }
  finishDraws();
  for (UINT face = 0; face < to->faceCount(); ++face) {
    for (UINT level = 0; level < to->levelCount(); ++level) {
      const Image& a = from->image(face, level + skip);
      Image& b = to->image(face, level);
      // Equal format and dimensions let the level be copied as one run of bytes. As in copyBox,
      // touch follows the write.
      std::copy(a.bits(), a.bits() + a.byteSize(), b.bits());
      b.touch();
    }
  }
  return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                            IDirect3DSurface9* dest, const RECT* destRect,
                            D3DTEXTUREFILTERTYPE filter) {
  SurfaceBase* from = source ? SurfaceBase::from(source) : nullptr;
  SurfaceBase* to = dest ? SurfaceBase::from(dest) : nullptr;
  D3DBOX fromBox{};
  D3DBOX toBox{};
  const bool knownFilter =
      filter == D3DTEXF_NONE || filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR;
  if (!from || !to || from == to || !knownFilter || from->holder().pool() != D3DPOOL_DEFAULT ||
      to->holder().pool() != D3DPOOL_DEFAULT || !boxFromRect(from->image(), sourceRect, fromBox) ||
      !boxFromRect(to->image(), destRect, toBox)) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  const Image& a = from->image();
  Image& b = to->image();
  const bool sameSize = fromBox.Right - fromBox.Left == toBox.Right - toBox.Left &&
                        fromBox.Bottom - fromBox.Top == toBox.Bottom - toBox.Top;
  // One depth surface is enough to get here; the format comparison then refuses a copy between
  // depth and colour.
  if (a.info().kind == FormatKind::Depth || b.info().kind == FormatKind::Depth) {
    // Depth buffers copy whole, unscaled, between surfaces of one format.
    if (sourceRect || destRect || a.format() != b.format() || a.width() != b.width() ||
        a.height() != b.height()) {
      return D3DERR_INVALIDCALL;
    }
    copyBox(a, fromBox, b, 0, 0);
    return D3D_OK;
  }
  if (!isColor(a) || !b.info().renderable()) {
    return D3DERR_INVALIDCALL;
  }
  if (sameSize && a.format() == b.format()) {
    copyBox(a, fromBox, b, toBox.Left, toBox.Top);
  } else {
    // Also converts formats at equal size. NONE and POINT both take the nearest texel. At equal
    // size linear filtering blends nothing, since the positions fall on texel centres.
    stretchBox(a, fromBox, b, toBox, filter == D3DTEXF_LINEAR);
  }
  return D3D_OK;
}

}  // namespace platform::d3d9
