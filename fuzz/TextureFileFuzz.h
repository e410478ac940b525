#pragma once
// What the texture definition file's fuzz target does with one input; the
// unit tests run the kept inputs through the same function.
//
// The input is read as a texture definition file into a texture manager of
// its own, on the device of the program's device interface; every texture a
// definition names is looked up, and all are released again. The caller has
// made the device and put an image at "data\textures\grid.png", the file the
// seeds name, so that definitions get past their image.

#include <cstddef>
#include <cstdint>

#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>

namespace fuzz {

inline void lookUpDefinedTextures(Zelvo::TextureManager& textures, const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"")) {
    if (const Zelvo::XMLAttribute* name = child.getAttribute(L"NAME")) {
      textures.getBaseTexture(name->getValue());
    }
    lookUpDefinedTextures(textures, child);
  }
}

inline void textureFile(const std::uint8_t* data, std::size_t size) {
  static const Zelvo::TextureSizeLimits limits(0, 256, true, true);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::TextureManager textures(Zelvo::D3DInterface::getInstance()->getTextureContext());
  textures.load(root, limits);
  lookUpDefinedTextures(textures, root);
  textures.releaseAll();
}

}  // namespace fuzz
