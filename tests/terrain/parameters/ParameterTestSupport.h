#pragma once
// The context of the weight trees of tests that measure no terrain: every
// terrain name finds none, and "MAP" leaves make their textures with
// `textures` (none without).

#include <optional>

#include <graphics/TextureContext.h>
#include <terrain/parameters/ParameterContext.h>
#include <terrain/parameters/TerrainProbe.h>

namespace terrain_test {

inline Zelvo::ParameterContext withoutTerrains(
    std::optional<Zelvo::TextureContext> textures = std::nullopt) {
  return {Zelvo::TerrainProbe::none(), textures};
}

}  // namespace terrain_test
