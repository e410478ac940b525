#pragma once
// What the leaves of a weight tree reach beyond their node: the terrains the
// height and slope bands measure, found by name at every call, and what
// "MAP" leaves make their textures with (none where no device is up: such a
// leaf has no texture and says so in the log). The terrain kinds hand theirs
// (TerrainContext) to every tree they read; a tree hands it to its children,
// and a clone keeps its source's.
//
// Trees made without a context (Parameter::create(node), LayerParameter())
// take the 3D world's: the service set sets it once it has built the world
// and clears it before it takes the world down. Without a world such trees
// find no terrain and make no textures.

#include <optional>

#include <graphics/TextureContext.h>

namespace Zelvo {

class TerrainProbe;

struct ParameterContext {
  TerrainProbe& terrains;
  std::optional<TextureContext> textures;

  // The world's context while one is set.
  static ParameterContext world();
  static void setWorld(const ParameterContext& world);
  static void clearWorld();
};

}  // namespace Zelvo
