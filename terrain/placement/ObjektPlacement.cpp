#include "terrain/placement/ObjektPlacement.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/placement/PlacementSources.h>

namespace Zelvo {

namespace {

using Generator = std::vector<SceneObjekt*> (*)(const PlacementSources&, const SplineManager*,
                                                const XMLNode&);

std::vector<SceneObjekt*> instancesOf(const PlacementSources& sources, const SplineManager*,
                                      const XMLNode& node) {
  return placeInstances(sources, node);
}

std::vector<SceneObjekt*> randomOf(const PlacementSources& sources, const SplineManager*,
                                   const XMLNode& node) {
  return placeRandom(sources, node);
}

std::vector<SceneObjekt*> parameterOf(const PlacementSources& sources, const SplineManager*,
                                      const XMLNode& node) {
  return placeByParameter(sources, node);
}

std::vector<SceneObjekt*> treesOf(const PlacementSources& sources, const SplineManager*,
                                  const XMLNode& node) {
  return placeFromTrees(sources, node);
}

struct GeneratorKind {
  const wchar_t* child;
  Generator generator;
};

constexpr GeneratorKind kGenerators[] = {{L"INSTANZEN", instancesOf},
                                         {L"RANDOM", randomOf},
                                         {L"SPLINE", placeAlongSpline},
                                         {L"PARAMETER", parameterOf},
                                         {L"TREE", treesOf}};

}  // namespace

std::vector<SceneObjekt*> readPlacement(ObjektManager& manager, const SplineManager* splines,
                                        const XMLNode& node) {
  const PlacementSources sources(manager, node);
  std::vector<SceneObjekt*> placed;
  if (sources.empty()) {
    return placed;
  }
  for (const GeneratorKind& kind : kGenerators) {
    for (const XMLNode& child : childrenNamed(node, kind.child)) {
      const std::vector<SceneObjekt*> made = kind.generator(sources, splines, child);
      placed.insert(placed.end(), made.begin(), made.end());
    }
  }
  return placed;
}

}  // namespace Zelvo
