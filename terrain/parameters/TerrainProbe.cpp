#include "terrain/parameters/TerrainProbe.h"

namespace Zelvo {

namespace terrain_probe {
namespace {

class NoTerrains : public TerrainProbe {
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

}  // namespace
}  // namespace terrain_probe

TerrainProbe& TerrainProbe::none() {
  static terrain_probe::NoTerrains none;
  return none;
}

}  // namespace Zelvo
