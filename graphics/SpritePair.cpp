#include <graphics/SpritePair.h>

namespace Zelvo {

SpritePair::SpritePair(D3DInterface& device) : d3dxSprite(device) {}

void SpritePair::init() {
  d3dxSprite.init();
}

}  // namespace Zelvo
