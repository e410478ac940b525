#include "graphics/RenderToTexture.h"

#include <cstdint>
#include <limits>

#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXTexture.h>

namespace Zelvo {
namespace {

// to − from without overflow; a span beyond int's range is cut to it (and
// then too large for any device).
int span(LONG from, LONG to) {
  const std::int64_t length = static_cast<std::int64_t>(to) - from;
  if (length > std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  if (length < std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(length);
}

}  // namespace

RenderToTexture::RenderToTexture(const TextureContext& context)
    : RenderToTexture(context, RECT{0, 0, 1024, 768}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN) {}

RenderToTexture::RenderToTexture(const TextureContext& context, const RECT& rect,
                                 const D3DFORMAT& colourFormat, const D3DFORMAT& depthFormat)
    : texture_(context), rect_(rect), colourFormat_(colourFormat), depthFormat_(depthFormat) {
  texture_.rename(L"RT_RENDER");
  texture_.textureReleased.connect(this, &RenderToTexture::onTextureLost);
  texture_.textureRestored.connect(this, &RenderToTexture::onTextureReset);
  width_ = span(rect.left, rect.right);
  height_ = span(rect.top, rect.bottom);
  // Connected before the texture connects itself (on creation), so that
  // on a loss this target releases the texture, which then no longer hears
  // the loss on its own; the reset makes everything anew here.
  d3d().deviceLost.connect(this, &RenderToTexture::release);
  d3d().deviceReset.connect(this, &RenderToTexture::create);
}

RenderToTexture::~RenderToTexture() {
  release();
}

RenderToTexture& RenderToTexture::operator=(const RenderToTexture& other) {
  if (this == &other) {
    return *this;
  }
  release();
  rect_ = other.rect_;
  colourFormat_ = other.colourFormat_;
  depthFormat_ = other.depthFormat_;
  width_ = other.width_;
  height_ = other.height_;
  if (other.created_) {
    recreate();
  }
  return *this;
}

void RenderToTexture::create() {
  created_ = false;
  // A second creation without a release in between must not keep the
  // earlier surface: it would hold the earlier texture, and the device
  // cannot be reset while a default-pool object is held.
  surface_.reset();
  renderToSurface_.reset();
  if (!createObjects()) {
    return;
  }
  created_ = true;
  createdSignal.emit(*this);
}

// A failure after the texture was made leaves the texture as it is; the
// next creation starts again from the texture.
bool RenderToTexture::createObjects() {
  // A rectangle without area would ask the device for a texture whose
  // sides wrap around to enormous sizes.
  if (width_ <= 0 || height_ <= 0) {
    return false;
  }
  IDirect3DDevice9* device = d3d().getDevice();
  if (!device) {
    return false;
  }
  const UINT width = static_cast<UINT>(width_);
  const UINT height = static_cast<UINT>(height_);
  const D3DFORMAT format = colourFormatToUse();
  if (!texture_.create(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT)) {
    return false;
  }
  if (FAILED(device->GetViewport(&viewport_))) {
    return false;
  }
  viewport_.X = static_cast<DWORD>(rect_.left);
  viewport_.Y = static_cast<DWORD>(rect_.top);
  viewport_.Width = width;
  viewport_.Height = height;
  IDirect3DTexture9* d3dTexture = texture_.getD3DTexture();
  if (!d3dTexture || FAILED(d3dTexture->GetSurfaceLevel(0, surface_.out()))) {
    surface_ = nullptr;
    return false;
  }
  const D3DFORMAT depth = depthFormat_ == D3DFMT_UNKNOWN ? kDefaultDepthFormat : depthFormat_;
  if (FAILED(D3DXCreateRenderToSurface(device, width, height, format, TRUE, depth,
                                       renderToSurface_.out()))) {
    renderToSurface_ = nullptr;
    return false;
  }
  return true;
}

D3DFORMAT RenderToTexture::colourFormatToUse() const {
  if (colourFormat_ != D3DFMT_UNKNOWN) {
    return colourFormat_;
  }
  const D3DInitParams* params = d3d().getInitParams();
  return params ? params->displayMode.Format : D3DFMT_UNKNOWN;
}

void RenderToTexture::release() {
  created_ = false;
  texture_.releaseTexture(true);
  surface_.reset();
  renderToSurface_.reset();
}

void RenderToTexture::recreate() {
  release();
  create();
}

void RenderToTexture::render() {
  if (!created_) {
    return;
  }
  D3DPERF_BeginEvent(0xff000000, L"RenderToTexture");
  if (SUCCEEDED(renderToSurface_->BeginScene(surface_.get(), &viewport_))) {
    renderSignal.emit(*this);
    // A slot that released the target has ended the scene with the helper.
    if (renderToSurface_) {
      renderToSurface_->EndScene(D3DX_FILTER_NONE);
    }
  }
  D3DPERF_EndEvent();
}

void RenderToTexture::onTextureLost(BaseTexture* texture) {
  if (texture != &texture_) {
    return;
  }
  surface_.reset();
  created_ = false;
}

void RenderToTexture::onTextureReset(BaseTexture* texture) {
  if (texture != &texture_) {
    return;
  }
  surface_.reset();
  IDirect3DTexture9* d3dTexture = texture_.getD3DTexture();
  if (!d3dTexture || FAILED(d3dTexture->GetSurfaceLevel(0, surface_.out()))) {
    surface_ = nullptr;
    created_ = false;
  }
}

}  // namespace Zelvo
