#pragma once
// The engine's batching sprite renderer. Between Begin and End it only
// queues quads, 2D ones (screen positions, dropped when wholly off screen)
// and 3D ones (world positions); End draws the 3D quads, sorted by depth
// when asked, then the 2D ones, with the effect given to Begin:
//
//   sprite.Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, effect);
//   sprite.draw2D(texture, nullptr, nullptr, nullptr, 0.0f, &position, colour);
//   sprite.draw3D(texture, nullptr, &size, &turn, &place, nullptr, colour);
//   sprite.End();
//
// The quads are written into one dynamic vertex buffer used as a ring of
// 16384 quads, each run with one lock of its own range that never
// discards what the device may still read. A run holds up to four
// textures: each vertex carries its texture's slot, and the effect's
// techniques pick the sampler by it, so quads of four different textures
// share one draw call.
//
// Begin flags read: D3DXSPRITE_BILLBOARD (3D quads turn to face the
// camera), D3DXSPRITE_ALPHABLEND, D3DXSPRITE_SORT_DEPTH_FRONTTOBACK,
// D3DXSPRITE_SORT_DEPTH_BACKTOFRONT and SPRITE_ALPHATEST.
//
// Both buffers live in the default pool: they go with the device's loss
// and come back with its reset. Begins do not nest; suspend and resume do
// nothing; End always answers false.

#include <cstddef>
#include <vector>

#include <core/Retained.h>
#include <graphics/BaseSprite.h>
#include <graphics/SpriteBatchItem.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class D3DInterface;

// The engine's own Begin flag. With D3DXSPRITE_ALPHABLEND, 3D quads drop
// their pixels of less than half alpha and write depth for the rest; with
// D3DXSPRITE_SORT_DEPTH_BACKTOFRONT they are then not sorted, the depth
// buffer orders them.
constexpr DWORD SPRITE_ALPHATEST = 0x200;

class Sprite : public BaseSprite {
 public:
  static constexpr UINT kRingQuads = 16384;

  explicit Sprite(D3DInterface& device);
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  ~Sprite() override;

  // Follows the device's loss and reset and makes the buffers once the
  // device exists (at once when it does). Always true.
  bool init() override;
  // False when already begun, without buffers, or without an effect.
  bool Begin(const DWORD& flags, Effect* effect) override;
  // Draws what was queued; the queues are kept until the next Begin.
  bool End() override;
  void resume() override {}
  void suspend() override {}
  void onLostDevice() override;
  void onResetDevice() override;

  using BaseSprite::draw2D;
  using BaseSprite::draw3D;
  // Queues the quad unless it lies wholly off the screen. False for a null
  // texture or source.
  bool draw2D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR2* scale,
              const D3DXVECTOR2* rotationCenter, const float& rotation,
              const D3DXVECTOR2* translation, const D3DCOLOR& colour) override;
  // The unit square, scaled and turned about `centre`, then moved: its size
  // is the scale in world units. False for a null texture or source.
  bool draw3D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* scale,
              const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
              const D3DXVECTOR3* centre, const D3DCOLOR& colour) override;

 private:
  // Consecutive items of a list drawn by one call: up to four textures.
  struct Run {
    std::size_t first = 0;
    UINT count = 0;
    IDirect3DTexture9* textures[4] = {};
    BYTE used = 0;
  };

  void releaseBuffers();
  void fillIndices();
  // The item's four texture coordinates from the source and level 0's size;
  // false when the texture has no level 0.
  static bool mapSource(IDirect3DTexture9* texture, const RECT& source, SpriteBatchItem& item);
  void drawBatch();
  void sortByDepth(const D3DXVECTOR3& camera);
  void drawList(std::vector<SpriteBatchItem>& items);
  void flush(const std::vector<SpriteBatchItem>& items, const Run& run, UINT passes);

  D3DInterface& device_;
  bool begun_ = false;
  Effect* effect_ = nullptr;
  Retained<IDirect3DVertexBuffer9> vertexBuffer_;
  Retained<IDirect3DIndexBuffer9> indexBuffer_;
  DWORD flags_ = 0;
  std::vector<SpriteBatchItem> items2D_;
  std::vector<SpriteBatchItem> items3D_;
  UINT ringPosition_ = 0;  // the next quad of the vertex buffer to write
  D3DXVECTOR3 unitCorners_[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  D3DXVECTOR3 transformedCorners_[4];
};

}  // namespace Zelvo
