#include "graphics/EffectPool.h"

namespace Zelvo {

EffectPool::EffectPool(const XMLNode* node) : NamedObject(node) {
  if (FAILED(D3DXCreateEffectPool(&d3dxPool))) {
    d3dxPool = nullptr;
  }
}

EffectPool::~EffectPool() {
  if (d3dxPool) {
    d3dxPool->Release();
  }
}

}  // namespace Zelvo
