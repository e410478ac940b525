#include "terrain/parameters/ParameterContext.h"

#include <string>

#include <terrain/parameters/TerrainProbe.h>

namespace Zelvo {

namespace parameter_context {
namespace {

// The terrains of no world: every name finds none.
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

std::optional<ParameterContext>& worldContext() {
  static std::optional<ParameterContext> world;
  return world;
}

}  // namespace
}  // namespace parameter_context

ParameterContext ParameterContext::world() {
  static parameter_context::NoTerrains none;
  const std::optional<ParameterContext>& world = parameter_context::worldContext();
  return world ? *world : ParameterContext{none, std::nullopt};
}

void ParameterContext::setWorld(const ParameterContext& world) {
  parameter_context::worldContext().emplace(world);
}

void ParameterContext::clearWorld() {
  parameter_context::worldContext().reset();
}

}  // namespace Zelvo
