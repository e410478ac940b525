#pragma once
// Our ID3DXEffectPool: the values of the shared parameters of the effects
// made with it, by name. The first effect that declares a shared parameter
// puts its block (with its initial value) into the pool; later effects that
// declare it with the same shape use that block; one that declares it with
// another shape cannot be made. Values stay in the pool as long as it lives.

#include <map>
#include <memory>
#include <string>

#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/EffectParameters.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {

class EffectPool final : public win32::ComObject<ID3DXEffectPool> {
 public:
  std::shared_ptr<ValueBlock> share(const Parameter& p, std::string& error);

 private:
  struct Entry {
    std::string shape;
    std::shared_ptr<ValueBlock> block;
  };
  std::map<std::string, Entry> entries_;
};

// The pool behind the interface; null for null.
EffectPool* effectPoolOf(ID3DXEffectPool* pool);

}  // namespace platform::d3dx9
