/*
 * Reads one texture binding from a node: the handle, then the texture found in the node's own
 * definitions or, failing that, in the device's collection.
 */
#include "render3d/renderers/StaticPostEffectTexture.h"

#include <core/AnsiConversion.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/BaseTexture.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureManager.h>

namespace Zelvo {

StaticPostEffectTexture::StaticPostEffectTexture(const XMLNode* node, D3DInterface& device)
    : NamedObject(node) {
  if (!node) {
    return;
  }
  std::wstring handle;
  if (readAttribute(*node, L"HANDLE", handle)) {
    handleName = wideToAnsi(handle);
    // Only a HANDLE attribute leads to the renaming; without one the default handle is kept and
    // the name stays as NamedObject set it.
    if (!node->getAttribute(L"NAME")) {
      rename(handle);
    }
  }
  D3DInterface* d3d = &device;
  // This manager lives only for the constructor; the reference in the texture member is what
  // remains of a texture found here.
  TextureManager own(d3d->getTextureContext());
  if (const XMLNode* definitions = node->getChild(L"TEXTUREN")) {
    own.load(*definitions, kNoTextureSizeLimits);
  }
  std::wstring textureName;
  // A missing TEXTURE_NAME ends here without a warning, unlike a name that is not found.
  if (!readAttribute(*node, L"TEXTURE_NAME", textureName)) {
    return;
  }
  texture.reset(own.getBaseTexture(textureName));
  if (!texture && d3d->getTextureManager()) {
    texture.reset(d3d->getTextureManager()->getBaseTexture(textureName));
  }
  if (!texture) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {L"STATIC_TEXTURE \"", getName(), L"\": texture \"", textureName, L"\" not found; \"",
             ansiToWide(handleName), L"\" stays unbound"});
  }
}

StaticPostEffectTexture::StaticPostEffectTexture(const StaticPostEffectTexture& other)
    : NamedObject(other), handleName(other.handleName), texture(other.texture) {}

StaticPostEffectTexture::~StaticPostEffectTexture() = default;

IDirect3DBaseTexture9* StaticPostEffectTexture::getD3DTexture() const {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace Zelvo
