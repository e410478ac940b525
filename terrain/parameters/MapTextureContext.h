#pragma once
// What "MAP" leaves described by nodes make their textures with: the device
// and file layer of the running program. The engine lives above this
// module, so the terrain module installs a source at start-up. Without a
// source, or while it finds no device, such a leaf has no texture and says
// so in the log.

#include <functional>
#include <optional>

#include <graphics/TextureContext.h>

namespace Zelvo {

using MapTextureSource = std::function<std::optional<TextureContext>()>;

// The source every map node asks from now on (empty: none).
void installMapTextureSource(MapTextureSource source);
std::optional<TextureContext> mapTextureContext();

}  // namespace Zelvo
