/*
 * Runs the placement generators of a node over one shared set of sources and gathers their copies
 * into a single list. The sources are built once, so all generators use the same table and budget.
 */
#include "terrain/placement/ObjektPlacement.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/placement/PlacementSources.h>

namespace Zelvo {

namespace {

using Generator = std::vector<SceneObjekt*> (*)(const PlacementSources&, const XMLNode&);

struct GeneratorKind {
  const wchar_t* child;
  Generator generator;
};

// The order of the rows is the order in which the generators run, whatever the order of
// differently named children in the node.
constexpr GeneratorKind kGenerators[] = {{L"INSTANZEN", placeInstances},
                                         {L"RANDOM", placeRandom},
                                         {L"SPLINE", placeAlongSpline},
                                         {L"PARAMETER", placeByParameter},
                                         {L"TREE", placeFromTrees}};

}  // namespace

std::vector<SceneObjekt*> readPlacement(ObjektRegistry& registry, const TerrainContext& terrain,
                                        const XMLNode& node, LoadBudget& budget) {
  const PlacementSources sources(registry, terrain, budget, node);
  std::vector<SceneObjekt*> placed;
  // Generators can therefore rely on at least one source, as the index clamp for "INSTANZEN" does.
  if (sources.empty()) {
    return placed;
  }
  for (const GeneratorKind& kind : kGenerators) {
    for (const XMLNode& child : childrenNamed(node, kind.child)) {
      const std::vector<SceneObjekt*> made = kind.generator(sources, child);
      placed.insert(placed.end(), made.begin(), made.end());
    }
  }
  return placed;
}

}  // namespace Zelvo
