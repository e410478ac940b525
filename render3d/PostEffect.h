#pragma once
// What the render manager needs of a post effect: its name and the effects
// it contains, its order ("PRIORITY", lower first), its shader binding and
// extra passes, the deferred and skip-level switches, and its parameters
// reached by mapping name. The kinds of post effect derive from it and
// register a maker under their "TYPE" (PostEffectFactory.h).

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

// One parameter as the console lists it: its mapping name and its kind
// (1 a vector, 12 a matrix, anything else a float).
struct PostEffectParam {
  std::wstring name;
  int kind = 0;
};

class PostEffect : public NamedObject {
 public:
  explicit PostEffect(const std::wstring& name) : NamedObject(name) {}

  // This effect, or one of its parts, of exactly that name; else null.
  virtual PostEffect* find(const std::wstring& name) { return getName() == name ? this : nullptr; }
  virtual int getPriority() const = 0;
  // Looks the shader effect and its parameters up again.
  virtual void bindEffect() = 0;
  // True when extra passes were registered that need targets made.
  virtual bool registerExtraPasses() = 0;
  virtual void unregisterExtraPasses() = 0;
  virtual void setDeferred(const bool& deferred) = 0;
  virtual void setSkipLevel(const std::uint32_t& level) = 0;

  // By the effect's own mapping names; false when it has none of the name.
  virtual bool setFloatByName(const std::wstring& name, const float* value) = 0;
  virtual bool setVectorByName(const std::wstring& name, const D3DXVECTOR4* value) = 0;
  virtual bool setMatrixByName(const std::wstring& name, const D3DXMATRIX* value) = 0;
  virtual bool getFloatByName(const std::wstring& name, float& out) = 0;
  virtual bool getVectorByName(const std::wstring& name, D3DXVECTOR4& out) = 0;
  virtual std::vector<PostEffectParam> getParamList() = 0;
};

}  // namespace Zelvo
