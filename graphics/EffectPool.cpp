/*
 * Makes the Direct3DX pool once, at construction; a failure leaves it null.
 */
#include "graphics/EffectPool.h"

namespace Zelvo {

EffectPool::EffectPool(const XMLNode* node) : NamedObject(node) {
  if (FAILED(D3DXCreateEffectPool(d3dxPool.out()))) {
    d3dxPool = nullptr;
  }
}

EffectPool::~EffectPool() = default;

}  // namespace Zelvo
