#pragma once
// What textures and render targets are made with: the device they are made
// on and whose loss and reset they follow, and the file layer their image
// files are read through. The device interface hands it out
// (getTextureContext), a texture manager to every texture it makes, and a
// texture to the parts cut out of it.

namespace Zelvo {

class D3DInterface;
class GOBManager;

struct TextureContext {
  D3DInterface& device;
  GOBManager& files;
};

}  // namespace Zelvo
