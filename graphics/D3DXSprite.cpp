/*
 * Keeps one ID3DXSprite and draws textures through it, giving each draw its own world matrix.
 * Begin, End, suspend and resume share the depth counter, and resume relies on the flags that the
 * outermost Begin stored. init has to succeed first, since the other methods test the sprite
 * pointer before they touch it.
 */
#include "graphics/D3DXSprite.h"

#include <graphics/D3DInterface.h>
#include <graphics/SpriteTransform.h>

namespace Zelvo {

D3DXSprite::D3DXSprite(D3DInterface& device) : device_(device) {}

D3DXSprite::~D3DXSprite() = default;

bool D3DXSprite::init() {
  // The old sprite goes first and both depths return to zero, so a batch left open on it is
  // forgotten.
  sprite_.reset();
  device_.followLossAndReset(this);
  nesting_ = 0;
  suspendedNesting_ = 0;
  if (FAILED(D3DXCreateSprite(device_.getDevice(), sprite_.out()))) {
    sprite_ = nullptr;
    return false;
  }
  return true;
}

bool D3DXSprite::Begin(const DWORD& flags, Effect* /*effect*/) {
  if (!sprite_) {
    return false;
  }
  if (nesting_ == 0) {
    const DWORD outermost = flags | D3DXSPRITE_DO_NOT_ADDREF_TEXTURE;
    if (FAILED(sprite_->Begin(outermost))) {
      return false;
    }
    // Stored only after the sprite has begun, so resume repeats flags that worked once.
    flags_ = outermost;
  }
  ++nesting_;
  return true;
}

bool D3DXSprite::End() {
  if (!sprite_) {
    return false;
  }
  // The guard keeps the depth from going below zero. From depth 2 the first End leaves 1 and
  // answers false, the second reaches 0 and ends the sprite.
  if (nesting_ > 0) {
    --nesting_;
  }
  if (nesting_ == 0) {
    return SUCCEEDED(sprite_->End());
  }
  return false;
}

void D3DXSprite::suspend() {
  suspendedNesting_ = nesting_;
  if (nesting_ > 0) {
    // Forcing the depth to 1 lets a single End reach zero from any depth: 3 is remembered, then 1,
    // then 0.
    nesting_ = 1;
    End();
  }
}

void D3DXSprite::resume() {
  if (suspendedNesting_ > 0) {
    Begin(flags_, nullptr);
    // A successful Begin leaves the depth at 1; putting back the remembered 3 lets the callers'
    // three Ends match again.
    nesting_ = suspendedNesting_;
  }
}

void D3DXSprite::onLostDevice() {
  if (sprite_) {
    sprite_->OnLostDevice();
  }
}

void D3DXSprite::onResetDevice() {
  if (sprite_) {
    sprite_->OnResetDevice();
  }
}

bool D3DXSprite::draw2D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR2* scale,
                        const D3DXVECTOR2* rotationCenter, const float& rotation,
                        const D3DXVECTOR2* translation, const D3DCOLOR& colour) {
  if (!sprite_ || !texture) {
    return false;
  }
  const D3DXMATRIX transform = spriteTransform2D(scale, rotationCenter, rotation, translation);
  // The sprite keeps its transform between draws, so it is set anew each time. Placement is wholly
  // in the matrix, hence the null centre and position below.
  sprite_->SetTransform(&transform);
  return SUCCEEDED(sprite_->Draw(texture, source, nullptr, nullptr, colour));
}

bool D3DXSprite::draw3D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* scale,
                        const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
                        const D3DXVECTOR3* centre, const D3DCOLOR& colour) {
  if (!sprite_ || !texture) {
    return false;
  }
  D3DXMATRIX transform;
  // Without scaling or rotation centres both work about the origin, which is where Draw puts the
  // source's centre point.
  D3DXMatrixTransformation(&transform, nullptr, nullptr, scale, nullptr, rotation, translation);
  sprite_->SetTransform(&transform);
  return SUCCEEDED(sprite_->Draw(texture, source, centre, nullptr, colour));
}

}  // namespace Zelvo
