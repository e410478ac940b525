#pragma once
// The sprite renderer every caller draws through: BaseSprite on top of
// Direct3DX's ID3DXSprite (platform/d3dx9/D3DXSprite.h).
//
// Begins nest: only the outermost Begin begins the ID3DXSprite (always
// without texture references, so callers keep their textures alive until
// the batch ends) and only the matching End ends it; inner flags are
// ignored. suspend ends a running batch and resume begins it again at the
// same depth, with the outermost flags, so that other drawing can use the
// device in between. The font code draws into the running batch through
// getD3DXSprite.
//
// The device interface owns one as part of its sprite pair and calls init
// once the device exists; before that every operation answers false.

#include <core/Retained.h>
#include <graphics/BaseSprite.h>
#include <platform/d3dx9/D3DXSprite.h>

namespace Zelvo {

class D3DInterface;

class D3DXSprite : public BaseSprite {
 public:
  // `device` is the interface whose device and signals the sprite uses.
  explicit D3DXSprite(D3DInterface& device);
  D3DXSprite(const D3DXSprite&) = delete;
  D3DXSprite& operator=(const D3DXSprite&) = delete;
  ~D3DXSprite() override;

  // Makes the ID3DXSprite on the interface's device (dropping an earlier
  // one) and follows the device's loss and reset. Not drawing afterwards.
  bool init() override;
  // The effect is not used.
  bool Begin(const DWORD& flags, Effect* effect) override;
  // True only for the End that ended the ID3DXSprite successfully; an End
  // without a Begin ends it anyway and answers its failure.
  bool End() override;
  void resume() override;
  void suspend() override;
  void onLostDevice() override;
  void onResetDevice() override;

  using BaseSprite::draw2D;
  using BaseSprite::draw3D;
  bool draw2D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR2* scale,
              const D3DXVECTOR2* rotationCenter, const float& rotation,
              const D3DXVECTOR2* translation, const D3DCOLOR& colour) override;
  // The source is centred on `centre` and placed by scale, rotation and
  // translation.
  bool draw3D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* scale,
              const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
              const D3DXVECTOR3* centre, const D3DCOLOR& colour) override;

  // Between the outermost Begin and its End.
  bool isDrawing() const { return nesting_ > 0; }
  ID3DXSprite* getD3DXSprite() { return sprite_.get(); }

 private:
  D3DInterface& device_;
  DWORD flags_ = 0;
  Retained<ID3DXSprite> sprite_;
  int nesting_ = 0;
  int suspendedNesting_ = 0;
};

}  // namespace Zelvo
