/*
 * Holds at most one world context for the program and hands out copies, or a context with no
 * terrains and no textures while none is set. A copy still refers to the same terrain probe, which
 * must outlive its users.
 */
#include "terrain/parameters/ParameterContext.h"

#include <terrain/parameters/TerrainProbe.h>

namespace Zelvo {

namespace parameter_context {
namespace {

std::optional<ParameterContext>& worldContext() {
  static std::optional<ParameterContext> world;
  return world;
}

}  // namespace
}  // namespace parameter_context

ParameterContext ParameterContext::world() {
  const std::optional<ParameterContext>& world = parameter_context::worldContext();
  return world ? *world : ParameterContext{TerrainProbe::none(), std::nullopt};
}

void ParameterContext::setWorld(const ParameterContext& world) {
  // The reference member rules out assignment, so the context is built anew in place.
  parameter_context::worldContext().emplace(world);
}

void ParameterContext::clearWorld() {
  parameter_context::worldContext().reset();
}

}  // namespace Zelvo
