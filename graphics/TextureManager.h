#pragma once
// A collection of textures filled from texture definitions and searched by
// name. There is no single global one: the device interface keeps one for
// general use, and the animation library, animations, bitmap fonts and
// others keep their own. Each makes its textures with the context it was
// given (graphics/TextureContext.h).
//
//   TextureManager textures(d3d.getTextureContext());
//   XMLNode definitions;
//   if (definitions.load(L"data\\menu\\mouse.tex", 0))
//     textures.load(definitions, limits);        // "TEXTUR2D", "TEXTURCUBE", "TEXTUR3D"
//   Texture2D* cursor = textures.getTexture2D(L"Mauszeiger");   // no reference added
//
// A manager made with TextureDecoding::OnFirstUse makes the plain 2D
// textures of its definitions with Texture2D::createFromNodeOnFirstUse: their
// images are decoded when first drawn or read, not by load. Definitions with
// parts are decoded by load, as every definition of a manager made with
// TextureDecoding::AtLoad.
//
// Each entry holds one reference. Names need not be unique: lookups answer
// the first texture of that name, and load skips a definition whose name is
// present already. A lookup that finds nothing logs it ("ZelvoTextureManager.log"),
// except while a load runs, which looks names up to skip them.

#include <string>
#include <vector>

#include <graphics/TextureContext.h>
#include <graphics/TextureSizeLimits.h>

namespace Zelvo {

class BaseTexture;
class Texture2D;
class Texture3D;
class TextureCube;
class XMLNode;

enum class TextureDecoding { AtLoad, OnFirstUse };

class TextureManager {
 public:
  explicit TextureManager(const TextureContext& context,
                          TextureDecoding decoding = TextureDecoding::AtLoad)
      : context_(context), decoding_(decoding) {}
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;
  ~TextureManager();

  // What this manager makes its textures with.
  const TextureContext& getContext() const { return context_; }

  // True while some manager's load runs; lookups then stay quiet.
  static bool quietLookups;

  // Makes the textures of every "TEXTUR2D" child (with its "TEX_PART"
  // children), then every "TEXTUR3D" and "TEXTURCUBE" child of `node`, each
  // unless a texture of its name is present already. Definitions that fail
  // are left out; each failure is logged by its texture class.
  void load(const XMLNode& node, const TextureSizeLimits& limits);
  // Appends the texture to the list of its class and takes a reference, or
  // with `adopt` takes over the caller's. False for null or a texture of
  // another class.
  bool add(BaseTexture* texture, const bool& adopt);

  // The first texture of that name among the 2D, then the 3D, then the cube
  // textures; null when none.
  BaseTexture* getBaseTexture(const std::wstring& name);
  // True with `out` set when the list has the name; `out` untouched otherwise.
  bool findTexture2D(const std::wstring& name, Texture2D*& out);
  bool findTexture3D(const std::wstring& name, Texture3D*& out);
  bool findTextureCube(const std::wstring& name, TextureCube*& out);
  Texture2D* getTexture2D(const std::wstring& name);
  TextureCube* getTextureCube(const std::wstring& name);

  // Releases every entry: 2D, then 3D, then cube textures.
  void releaseAll();

 private:
  void load2D(const XMLNode& definition, const TextureSizeLimits& limits);
  void loadParts(const XMLNode& definition, Texture2D& parent);
  template <class Texture>
  void loadOther(const XMLNode& node, const wchar_t* key, std::vector<Texture*>& list);

  TextureContext context_;
  TextureDecoding decoding_;
  std::vector<Texture2D*> textures2D_;
  std::vector<TextureCube*> texturesCube_;
  std::vector<Texture3D*> textures3D_;
};

}  // namespace Zelvo
