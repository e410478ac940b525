/*
 * Builds a weighted table of registered objects from a placement node and makes copies from it.
 * The constructor turns the weights into cumulative shares, which pick searches; the index it
 * returns goes to copy, and the finished copy goes to enter. The table holds plain pointers, so
 * the registered objects must outlive it.
 */
#include "terrain/placement/PlacementSources.h"

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/editor/ObjektRegistry.h>
#include <scene/manager/LoadBudget.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/placement/PlacementRandom.h>

namespace Zelvo {

PlacementSources::PlacementSources(ObjektRegistry& registry, const TerrainContext& terrain,
                                   LoadBudget& budget, const XMLNode& placement)
    : registry_(registry), terrain_(terrain), budget_(budget) {
  double total = 0.0;
  for (const XMLNode& child : childrenNamed(placement, L"SRC_OBJECT")) {
    std::wstring name;
    double weight = 1.0;
    const bool named = readAttribute(child, L"NAME", name);
    readAttribute(child, L"PROP", weight);
    SceneObjekt* object = named ? registry_.findObject(name) : nullptr;
    if (object) {
      sources_.push_back({object, weight});
      total += weight;
    }
  }
  // Weights 1 and 3 become shares 0.25 and 1, so r = 0.25 picks the first source and r = 0.3 the
  // second.
  double running = 0.0;
  for (Source& source : sources_) {
    running += source.weight / total;
    source.weight = running;
  }
}

// Needs at least one source, since size() - 1 wraps at zero. Rounding can leave the last share
// just under 1, and the fallback to the last source covers a draw above it.
std::size_t PlacementSources::pick(double r) const {
  std::size_t index = 0;
  while (index < sources_.size() && !(sources_[index].weight >= r)) {
    ++index;
  }
  return index < sources_.size() ? index : sources_.size() - 1;
}

std::size_t PlacementSources::pick() const {
  return pick(placementDraw());
}

SceneObjekt* PlacementSources::copy(std::size_t source) const {
  const SceneObjekt& original = *sources_[source].object;
  if (!budget_.take(LoadBudget::Cost::Copies, 1,
                    L"OBJEKT_ANORDNUNG \"" + original.getName() + L"\"")) {
    return nullptr;
  }
  SceneObjekt* copy = original.clone();
  if (!copy) {
    return nullptr;
  }
  copy->rename(original.getName() + L"_INSTANZ_" + std::to_wstring(copy->getID()));
  return copy;
}

void PlacementSources::enter(std::size_t source, SceneObjekt* copy,
                             std::vector<SceneObjekt*>& placed) const {
  // After a refusal the copy must not be touched again, because the registry has destroyed it.
  if (!registry_.addObject(copy, true)) {
    return;
  }
  placed.push_back(copy);
  if (SceneGraph* graph = sources_[source].object->getSceneGraph()) {
    graph->addObject(copy, true);
  }
}

}  // namespace Zelvo
