/*
 * Collects textured rectangles between Begin and End and draws them in batches. Draw turns each
 * sprite into four transformed corners and queues its texture; Flush, also called by End, groups
 * neighbouring sprites of equal texture into runs and hands them to the device. Begin saves the
 * device state, unless told not to, before setting the sprite states, and End applies the saved
 * state after the last drawing. queue_ and corners_ grow and empty together, with four corners per
 * texture, and flags_ stays the same while a batch is open.
 */
#include "platform/d3dx9/D3DXSprite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3d9/TextureRun.h>
#include <platform/d3dx9/D3DXDeviceObject.h>

namespace platform::d3dx9 {
namespace {

// Pre-transformed, coloured, one set of texture coordinates: what the
// device's quad path reads.
struct SpriteVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
// Names the fields of SpriteVertex in the order Direct3D 9 lays them out: four floats of position,
// the colour, then one u, v pair, 28 bytes in all. The struct and this format must change
// together.
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Begin refuses any bit outside this set. D3DXSPRITE_SORT_TEXTURE is accepted, but sprites are
// still drawn in the order they were queued.
constexpr DWORD kAcceptedFlags = D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_DONOTMODIFY_RENDERSTATE |
                                 D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE |
                                 D3DXSPRITE_DO_NOT_ADDREF_TEXTURE;

// Quads of one run, well inside the device's primitives per draw.
constexpr std::size_t kQuadsPerRun = 0x4000;

// The device samples at pixel centres; pixel edges lie half a pixel before.
constexpr float kPixelEdge = 0.5f;

class Sprite final : public D3DXDeviceObject<ID3DXSprite> {
 public:
  explicit Sprite(IDirect3DDevice9* device) : D3DXDeviceObject(device) {
    // With the identity, sprite positions are plain pixel coordinates of the target.
    D3DXMatrixIdentity(&transform_);
  }

  HRESULT GetTransform(D3DXMATRIX* transform) override {
    if (!transform) {
      return D3DERR_INVALIDCALL;
    }
    *transform = transform_;
    return D3D_OK;
  }
  HRESULT SetTransform(const D3DXMATRIX* transform) override {
    if (!transform) {
      return D3DERR_INVALIDCALL;
    }
    // Affects only later Draw calls, as corners already queued were transformed when they were
    // collected.
    transform_ = *transform;
    return D3D_OK;
  }

  // Sprites queued but not drawn are discarded. The state block goes too, because Direct3D 9 wants
  // state blocks released before a reset. begun_ stays set, so the batch can go on after
  // OnResetDevice.
  HRESULT OnLostDevice() override {
    dropQueue();
    releaseSaved();
    return D3D_OK;
  }
  HRESULT OnResetDevice() override {
    // A reset put every state back to its default; a batch that is still
    // open needs its own again.
    if (begun_ && !saved_) {
      // Captures a new state block from the reset device, unless saving is off, so End then
      // restores the state found here, not the one from before the loss.
      prepareDevice();
    }
    return D3D_OK;
  }

  HRESULT Begin(DWORD flags) override {
    // Batches do not nest. Refusing a second Begin also keeps flags_ from changing under queued
    // sprites, whose release depends on it.
    if (begun_ || (flags & ~kAcceptedFlags) != 0) {
      return D3DERR_INVALIDCALL;
    }
    flags_ = flags;
    begun_ = true;
    prepareDevice();
    return D3D_OK;
  }

  HRESULT Draw(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* center,
               const D3DXVECTOR3* position, D3DCOLOR color) override;

  HRESULT Flush() override {
    if (!begun_) {
      return D3DERR_INVALIDCALL;
    }
    const HRESULT result = drawQueue();
    // The queue is emptied even when drawing failed, so the same sprites are not tried again by
    // the next Flush.
    dropQueue();
    return result;
  }

  HRESULT End() override {
    if (!begun_) {
      return D3DERR_INVALIDCALL;
    }
    // Must come before begun_ is cleared, since Flush refuses to work outside a batch, and before
    // the saved state is applied, since the sprites need their own states.
    const HRESULT result = Flush();
    if (saved_) {
      // Happens whether or not the flush succeeded; the flush's result is what the caller gets.
      saved_->Apply();
    }
    releaseSaved();
    begun_ = false;
    return result;
  }

 private:
  ~Sprite() override {
    dropQueue();
    releaseSaved();
  }

  // Decides both the AddRef in Draw and the Release in dropQueue, so the two balance only while
  // flags_ is unchanged. With the flag set, the caller must keep each texture alive until the
  // queue is flushed.
  bool holdsTextures() const { return (flags_ & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE) == 0; }

  void prepareDevice() {
    // The capture has to precede setSpriteStates, or End would restore the sprite states. If it
    // fails, the batch goes on without a saved state and End restores nothing.
    if (!(flags_ & D3DXSPRITE_DONOTSAVESTATE) &&
        FAILED(device_->CreateStateBlock(D3DSBT_ALL, &saved_))) {
      saved_ = nullptr;
    }
    if (!(flags_ & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
      setSpriteStates();
    }
  }

  void setSpriteStates();
  HRESULT drawQueue();

  // Releases the references taken by Draw, then clears textures and corners together to keep four
  // corners per queued sprite.
  void dropQueue() {
    if (holdsTextures()) {
      for (IDirect3DTexture9* texture : queue_) {
        texture->Release();
      }
    }
    queue_.clear();
    corners_.clear();
  }
  void releaseSaved() {
    if (saved_) {
      saved_->Release();
    }
    saved_ = nullptr;
  }

  D3DXMATRIX transform_;
  bool begun_ = false;
  DWORD flags_ = 0;
  IDirect3DStateBlock9* saved_ = nullptr;
  std::vector<IDirect3DTexture9*> queue_;  // each collected sprite's texture
  // Four corners per collected sprite, as the device gets them: top-left,
  // top-right, bottom-left, bottom-right.
  std::vector<SpriteVertex> corners_;
  // Two triangles per quad, indexing the corners as collected, for the
  // longest queue so far.
  std::vector<std::uint32_t> indices_;
  std::vector<platform::d3d9::TextureRun> runs_;
};

// Sets each state the sprites depend on, since the application may have left it at any value. Not
// called with D3DXSPRITE_DONOTMODIFY_RENDERSTATE, when the caller's states apply.
void Sprite::setSpriteStates() {
  IDirect3DDevice9& d = *device_;
  const bool blend = (flags_ & D3DXSPRITE_ALPHABLEND) != 0;
  d.SetVertexShader(nullptr);
  d.SetPixelShader(nullptr);
  d.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d.SetRenderState(D3DRS_STENCILENABLE, FALSE);
  d.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d.SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  // A transform that mirrors the sprite reverses its winding, and culling would then make it
  // vanish.
  d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d.SetRenderState(D3DRS_LIGHTING, FALSE);
  d.SetRenderState(D3DRS_FOGENABLE, FALSE);
  d.SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d.SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
  d.SetRenderState(D3DRS_WRAP0, 0);
  d.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  d.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
  d.SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  // Goes with blending: the test passes only alpha above 0, so fully transparent pixels are
  // dropped before they reach the target.
  d.SetRenderState(D3DRS_ALPHATESTENABLE, blend);
  d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  d.SetRenderState(D3DRS_ALPHAREF, 0);
  // Texture times sprite colour, for colour and alpha alike: opaque white leaves the texture as it
  // is, and a colour alpha of 128 roughly halves its opacity.
  d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  // Ends the texture cascade after stage 0, so stages the application had set up add nothing.
  d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  d.SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
  d.SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
  d.SetSamplerState(0, D3DSAMP_SRGBTEXTURE, 0);
}

HRESULT Sprite::Draw(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* center,
                     const D3DXVECTOR3* position, D3DCOLOR color) {
  if (!begun_ || !texture) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC level{};
  // The size of level 0 is needed both for the default rectangle and to scale texel coordinates to
  // the 0 to 1 range.
  if (FAILED(texture->GetLevelDesc(0, &level)) || level.Width == 0 || level.Height == 0) {
    return D3DERR_INVALIDCALL;
  }
  const RECT whole{0, 0, static_cast<LONG>(level.Width), static_cast<LONG>(level.Height)};
  const RECT& r = source ? *source : whole;
  // Widened: a rectangle from data may span more than a LONG holds.
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  // An empty or inverted rectangle counts as success but queues nothing.
  if (width <= 0 || height <= 0) {
    return D3D_OK;
  }
  // The centre is subtracted before the transform, so scaling applies to it too. Position (100,
  // 100) with centre (16, 16) puts the top-left corner at (84, 84).
  const D3DXVECTOR3 origin =
      (position ? *position : D3DXVECTOR3()) - (center ? *center : D3DXVECTOR3());
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Columns 64 to 128 of a texture 256 wide give u from 0.25 to 0.5.
  const float u0 = static_cast<float>(r.left) / static_cast<float>(level.Width);
  const float u1 = static_cast<float>(r.right) / static_cast<float>(level.Width);
  const float v0 = static_cast<float>(r.top) / static_cast<float>(level.Height);
  const float v1 = static_cast<float>(r.bottom) / static_cast<float>(level.Height);
  // Corner k is top-left, top-right, bottom-left, bottom-right for k = 0 to 3, the order the
  // indices in drawQueue rely on.
  const float cornerX[4] = {0, w, 0, w};
  const float cornerY[4] = {0, 0, h, h};
  const float cornerU[4] = {u0, u1, u0, u1};
  const float cornerV[4] = {v0, v0, v1, v1};
  for (int k = 0; k < 4; ++k) {
    const D3DXVECTOR3 local(origin.x + cornerX[k], origin.y + cornerY[k], origin.z);
    D3DXVECTOR3 placed;
    D3DXVec3TransformCoord(&placed, &local, &transform_);
    // A corner placed at x = 84 is stored as 83.5, so that texels and pixels line up. The rhw of 1
    // marks a flat sprite without perspective.
    corners_.push_back({placed.x - kPixelEdge, placed.y - kPixelEdge, placed.z, 1.0f, color,
                        cornerU[k], cornerV[k]});
  }
  if (holdsTextures()) {
    // Keeps the texture alive until dropQueue, even if the caller releases it before the flush.
    texture->AddRef();
  }
  queue_.push_back(texture);
  return D3D_OK;
}

// Runs of one texture, handed to the device together (drawTextureRuns): a
// frame of sprites whose texture changes from sprite to sprite is drawn
// band by band like one draw. Two triangles per sprite: top-left,
// top-right, bottom-left; top-right, bottom-right, bottom-left. Each pair
// spans an axis-aligned rectangle when the transform keeps the axes, which
// the device draws on its quad path.
HRESULT Sprite::drawQueue() {
  if (queue_.empty()) {
    return D3D_OK;
  }
  // Index values depend only on the quad's number, so those from earlier flushes are reused and
  // only missing quads are added. Quad 2 gets 8, 9, 10, 9, 11, 10.
  for (std::size_t quad = indices_.size() / 6; quad < queue_.size(); ++quad) {
    for (const std::size_t k : {0, 1, 2, 1, 3, 2}) {
      indices_.push_back(static_cast<std::uint32_t>(4 * quad + k));
    }
  }
  runs_.clear();
  for (std::size_t first = 0; first < queue_.size();) {
    std::size_t end = first + 1;
    // Only neighbours are joined, which keeps overlapping sprites in the order drawn. Textures A,
    // A, B, A give three runs of 4, 2 and 2 triangles; a longer stretch of one texture is split
    // after kQuadsPerRun quads.
    while (end < queue_.size() && end - first < kQuadsPerRun && queue_[end] == queue_[first]) {
      ++end;
    }
    runs_.push_back({queue_[first], static_cast<UINT>(2 * (end - first))});
    first = end;
  }
  const HRESULT result = device_->SetFVF(kSpriteFvf);
  if (FAILED(result)) {
    return result;
  }
  return platform::d3d9::drawTextureRuns(device_, indices_.data(), corners_.data(),
                                         static_cast<UINT>(corners_.size()), sizeof(SpriteVertex),
                                         runs_);
}

}  // namespace
}  // namespace platform::d3dx9

// The sprite takes no device state until Begin. A refused call leaves the out pointer unwritten.
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
  if (!pDevice || !ppSprite) {
    return D3DERR_INVALIDCALL;
  }
  *ppSprite = new platform::d3dx9::Sprite(pDevice);
  return D3D_OK;
}
