#pragma once
// The context of the weight trees of tests that measure no terrain: every
// terrain name finds none, and "MAP" leaves make their textures with
// `textures` (none without).

#include <optional>
#include <string>

#include <graphics/TextureContext.h>
#include <terrain/parameters/ParameterContext.h>
#include <terrain/parameters/TerrainProbe.h>

namespace terrain_test {

class NoTerrains : public Zelvo::TerrainProbe {
 public:
  bool heightAtMap(const std::wstring& /*terrain*/, const float /*pos*/[2],
                   float& /*height*/) override {
    return false;
  }
  bool normalAtMap(const std::wstring& /*terrain*/, const float /*pos*/[2],
                   D3DXVECTOR3& /*normal*/) override {
    return false;
  }
};

inline Zelvo::ParameterContext withoutTerrains(
    std::optional<Zelvo::TextureContext> textures = std::nullopt) {
  static NoTerrains none;
  return {none, textures};
}

}  // namespace terrain_test
