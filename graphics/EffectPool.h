#pragma once
// A named Direct3DX effect pool: effects that name it in "EFFECT_POOL"
// share the values of their shared parameters.

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <platform/d3dx9/D3DXEffect.h>

namespace Zelvo {

class EffectPool : public NamedObject {
 public:
  // Named by the node's "NAME" (or its id). A pool that cannot be made
  // leaves getD3DXPool null, which effects take for no pool.
  explicit EffectPool(const XMLNode* node);
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;
  ~EffectPool() override;

  ID3DXEffectPool* getD3DXPool() const { return d3dxPool.get(); }

 private:
  Retained<ID3DXEffectPool> d3dxPool;
};

}  // namespace Zelvo
