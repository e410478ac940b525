#pragma once
// The sprite renderers the device interface keeps for the whole program.
// Every caller draws through the D3DXSprite; the engine's batching
// renderer is built after it and initialised after it.

#include <graphics/D3DXSprite.h>
#include <graphics/Sprite.h>

namespace Zelvo {

class D3DInterface;

class SpritePair {
 public:
  explicit SpritePair(D3DInterface& device);
  SpritePair(const SpritePair&) = delete;
  SpritePair& operator=(const SpritePair&) = delete;

  // Once the device exists.
  void init();

  D3DXSprite d3dxSprite;
  Sprite sprite;
};

}  // namespace Zelvo
