#pragma once
// The sprite renderers the device interface keeps for the whole program.
// Every caller draws through the D3DXSprite; the pair is where the
// engine's batching renderer joins it, built after it and initialised
// after it.

#include <graphics/D3DXSprite.h>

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
};

}  // namespace Zelvo
