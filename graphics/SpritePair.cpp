/*
 * Hands one device to both renderers, then initialises them in order.
 */
#include "graphics/SpritePair.h"

namespace Zelvo {

SpritePair::SpritePair(D3DInterface& device) : d3dxSprite(device), sprite(device) {}

void SpritePair::init() {
  d3dxSprite.init();
  sprite.init();
}

}  // namespace Zelvo
