#pragma once
// Makes scene objects from object nodes by their "TYPE". The kinds register
// their makers at start-up (scene/ its own, terrain/ its terrain, tree and
// street kinds), so the factory names no kind itself. "IMESH" is made as
// "MESH", and a TYPE outside the known ones (missing, empty, another
// letter case) is "MESH" too. A known TYPE without a maker is logged and
// makes nothing.
//
// An objects file's own settings (attributes of its root) are read before
// its objects are made, by the reader a kind registers for them.
//
// Placement nodes of objects files (OBJEKT_ANORDNUNG) are read by the
// placer that the terrain module registers: placements stand on terrains
// and splines, above this module.
//
// Makers and the placer take what they spend from the budget of the load
// they serve (LoadBudget.h); most kinds spend nothing it counts and
// register a maker without it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <scene/manager/LoadBudget.h>
#include <scene/objects/ObjektContext.h>

namespace Zelvo {

class ObjektManager;
class SceneObjekt;
class XMLNode;

class ObjektFactory {
 public:
  // A new object with one reference, its creator's.
  using Maker = std::function<SceneObjekt*(const XMLNode& node, const ObjektContext& context,
                                           LoadBudget& budget)>;
  // A maker of a kind that spends nothing the budget counts.
  using PlainMaker = std::function<SceneObjekt*(const XMLNode& node, const ObjektContext& context)>;

  // Replaces an earlier maker of the kind.
  void registerKind(const std::wstring& type, Maker maker);
  void registerKind(const std::wstring& type, PlainMaker maker);
  // Null, with a log line, when the node's kind has no maker.
  SceneObjekt* createObject(const XMLNode& node, const ObjektContext& context,
                            LoadBudget& budget) const;

  // Reads an objects file's settings (its root node) before its objects
  // are made; each reader registered is asked, in registration order.
  using FileReader = std::function<void(const XMLNode& file)>;

  void registerFileReader(FileReader reader);
  void readFileSettings(const XMLNode& file) const;

  // Makes the copies a placement node asks for and registers them in the
  // manager; answers them in creation order.
  using Placer = std::function<std::vector<SceneObjekt*>(ObjektManager& manager,
                                                         const XMLNode& node, LoadBudget& budget)>;

  // Replaces an earlier placer.
  void registerPlacer(Placer placer);
  // No copies, with a log line, without a placer.
  std::vector<SceneObjekt*> place(ObjektManager& manager, const XMLNode& node,
                                  LoadBudget& budget) const;

 private:
  std::map<std::wstring, Maker> makers_;
  std::vector<FileReader> fileReaders_;
  Placer placer_;
};

}  // namespace Zelvo
