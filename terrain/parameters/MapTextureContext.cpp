/*
 * Keeps one program-wide source and calls it again on every request, so its answer may change
 * between calls.
 */
#include "terrain/parameters/MapTextureContext.h"

#include <utility>

namespace Zelvo {

namespace {

MapTextureSource& installedSource() {
  static MapTextureSource source;
  return source;
}

}  // namespace

void installMapTextureSource(MapTextureSource source) {
  installedSource() = std::move(source);
}

std::optional<TextureContext> mapTextureContext() {
  const MapTextureSource& source = installedSource();
  // Calling an empty std::function would throw.
  return source ? source() : std::nullopt;
}

}  // namespace Zelvo
