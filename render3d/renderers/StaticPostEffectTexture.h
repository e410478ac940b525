#pragma once
// A fixed texture a post effect binds to one of its shader's textures:
//
//   <STATIC_TEXTURE NAME="Regen" HANDLE="g_Textur_EXTRA" TEXTURE_NAME="rain">
//     <TEXTUREN> <TEXTUR2D NAME="rain" .../> </TEXTUREN>
//   </STATIC_TEXTURE>
//
// The texture named is looked up among the definitions of its own
// "TEXTUREN" first, then in the device's texture collection; the object
// keeps one reference on it. A name nobody has is logged, and the handle
// is bound to no texture. Without "NAME" the object is named after the
// handle.

#include <string>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class BaseTexture;
class D3DInterface;
class XMLNode;

class StaticPostEffectTexture : public NamedObject {
 public:
  // The device's texture collection is the one its post effect draws with.
  StaticPostEffectTexture(const XMLNode* node, D3DInterface& device);
  // Shares the texture, with a reference of its own.
  StaticPostEffectTexture(const StaticPostEffectTexture& other);
  StaticPostEffectTexture& operator=(const StaticPostEffectTexture&) = delete;
  ~StaticPostEffectTexture() override;

  const std::string& getHandleName() const { return handleName; }
  BaseTexture* getTexture() const { return texture.get(); }
  // Null without a texture.
  IDirect3DBaseTexture9* getD3DTexture() const;

 private:
  std::string handleName = "g_Textur_EXTRA";
  Retained<BaseTexture> texture;
};

}  // namespace Zelvo
