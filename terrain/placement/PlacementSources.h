#pragma once
// The sources of one placement node ("SRC_OBJECT" children: a registered
// object's "NAME" and its weight "PROP", 1 by default) and the steps every
// generator takes with them: pick a source by weight, copy it under a
// generated name, register the copy with the object registry. Names that
// are not registered are dropped; the table keeps no references and ends
// with the node. Every copy is taken from the budget of the load
// (LoadBudget.h). The
// generators find terrains, splines and what their weight trees reach in
// the terrain context the sources carry.

#include <cstddef>
#include <vector>

#include <terrain/heightmap/TerrainContext.h>

namespace Zelvo {

class LoadBudget;
class ObjektRegistry;
class SceneObjekt;
class XMLNode;

class PlacementSources {
 public:
  PlacementSources(ObjektRegistry& registry, const TerrainContext& terrain, LoadBudget& budget,
                   const XMLNode& placement);

  ObjektRegistry& getRegistry() const { return registry_; }
  const TerrainContext& getTerrain() const { return terrain_; }
  bool empty() const { return sources_.empty(); }
  std::size_t size() const { return sources_.size(); }
  // The first source whose cumulative share reaches `r` (the last when
  // none does).
  std::size_t pick(double r) const;
  // Picks with one draw.
  std::size_t pick() const;

  // A copy of the source (an instance of it) named "<source>_INSTANZ_<id>",
  // not yet registered; null when the source's kind cannot be copied or
  // the budget has no copy left.
  SceneObjekt* copy(std::size_t source) const;
  // Registers the copy and appends it to `placed`; when the source is in a
  // scene graph, the copy joins that graph. A copy whose name is taken is
  // destroyed by the registry and left out.
  void enter(std::size_t source, SceneObjekt* copy, std::vector<SceneObjekt*>& placed) const;

 private:
  struct Source {
    SceneObjekt* object;
    // The cumulative share once the table is complete.
    double weight;
  };

  ObjektRegistry& registry_;
  TerrainContext terrain_;
  LoadBudget& budget_;
  std::vector<Source> sources_;
};

}  // namespace Zelvo
