/*
 * Lets effects share parameter values by name. The first call of share for a name stores a new
 * block with a textual shape; later calls compare shapes and return the same block, so effects
 * that hold it see each other's changes.
 */
#include "platform/d3dx9/D3DXEffectPool.h"

namespace platform::d3dx9 {
namespace {

// Writes class, type, rows, columns and elements, then the members recursively in braces. A
// structure with two members ends in "{first,second,}". Member names are left out, so structures
// differing only in those match.
std::string shapeOf(const Parameter& p) {
  std::string shape = std::to_string(p.parameterClass) + ":" + std::to_string(p.type) + ":" +
                      std::to_string(p.rows) + ":" + std::to_string(p.columns) + ":" +
                      std::to_string(p.elements) + "{";
  for (const Parameter& m : p.members) {
    shape += shapeOf(m) + ",";
  }
  return shape + "}";
}

}  // namespace

std::shared_ptr<ValueBlock> EffectPool::share(const Parameter& p, std::string& error) {
  const std::string shape = shapeOf(p);
  const auto found = entries_.find(p.name);
  if (found == entries_.end()) {
    return entries_.emplace(p.name, Entry{shape, ValueBlock::make(p)}).first->second.block;
  }
  if (found->second.shape != shape) {
    error = "shared parameter '" + p.name + "' is declared otherwise by another effect of the pool";
    return nullptr;
  }
  return found->second.block;
}

// The cast also gives null for an interface object that is not an EffectPool.
EffectPool* effectPoolOf(ID3DXEffectPool* pool) {
  return dynamic_cast<EffectPool*>(pool);
}

}  // namespace platform::d3dx9

HRESULT D3DXCreateEffectPool(LPD3DXEFFECTPOOL* ppPool) {
  if (!ppPool) {
    return D3DERR_INVALIDCALL;
  }
  *ppPool = new platform::d3dx9::EffectPool();
  return D3D_OK;
}
