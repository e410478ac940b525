// Copies at the trees of a tree object ("TREE" child of a placement node):
//   <TREE BAUMOBJEKT="Wald" ANZAHL="20" SCALE_FAKTOR="0.5" RANDOM_INSTANCE="1"
//         RANDOM_TREE="0"/>
// Each copy stands at its tree's place, turned by the tree's rotation and
// scaled by its size and SCALE_FAKTOR. Without ANZAHL (or with -1) every
// tree gets one copy, in the tree object's order; otherwise ANZAHL trees,
// chosen at random (each at most once) unless RANDOM_INSTANCE is 0. The
// source is picked by weight, or with RANDOM_TREE 0 by the tree's type
// index. The copies remember the tree object that placed them.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <platform/crt/Rand.h>
#include <scene/editor/ObjektRegistry.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/placement/PlacementSources.h>
#include <terrain/trees/BaumObjekt.h>

namespace Zelvo {

namespace {

struct TreeSettings {
  // Every tree once, in order, when not given.
  bool allTrees = true;
  unsigned int count = 0;
  float scaleFaktor = 1.0f;
  bool randomInstance = true;
  bool randomTree = true;
};

// Why the node places no copies.
void treeLog(std::wstring_view why) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning, {L"OBJEKT_ANORDNUNG TREE: ", why});
}

TreeSettings readTreeSettings(const XMLNode& node) {
  TreeSettings settings;
  int count = -1;
  readAttribute(node, L"ANZAHL", count);
  if (count < -1) {
    treeLog(L"ANZAHL " + std::to_wstring(count) + L" is negative; no copies");
    count = 0;
  }
  settings.allTrees = count == -1;
  settings.count = settings.allTrees ? 0u : static_cast<unsigned int>(count);
  readAttribute(node, L"SCALE_FAKTOR", settings.scaleFaktor);
  readAttribute(node, L"RANDOM_INSTANCE", settings.randomInstance);
  readAttribute(node, L"RANDOM_TREE", settings.randomTree);
  return settings;
}

// The tree object the node names; null (and a log line) without one.
const BaumObjekt* findTrees(ObjektRegistry& registry, const XMLNode& node) {
  std::wstring name;
  if (!readAttribute(node, L"BAUMOBJEKT", name)) {
    treeLog(L"no BAUMOBJEKT is named; no copies");
    return nullptr;
  }
  const SceneObjekt* object = registry.findObject(name);
  const auto* trees = dynamic_cast<const BaumObjekt*>(object);
  if (!trees) {
    treeLog(L"\"" + name + (object ? L"\" is no tree object" : L"\" is not registered") +
            L"; no copies");
  }
  return trees;
}

// Takes one tree at random out of `trees` (rand() modulo their number).
BaumInstanz takeRandomTree(std::vector<BaumInstanz>& trees) {
  const std::size_t k = static_cast<std::size_t>(platform::crt::rand()) % trees.size();
  const BaumInstanz tree = trees[k];
  trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(k));
  return tree;
}

std::size_t treeSource(const PlacementSources& sources, const TreeSettings& settings,
                       const BaumInstanz& tree) {
  if (settings.randomTree) {
    return sources.pick();
  }
  const long long index = static_cast<long long>(tree.typeIndex);
  return static_cast<std::size_t>(
      std::clamp(index, 0LL, static_cast<long long>(sources.size()) - 1));
}

}  // namespace

std::vector<SceneObjekt*> placeFromTrees(const PlacementSources& sources, const XMLNode& node) {
  std::vector<SceneObjekt*> placed;
  const TreeSettings settings = readTreeSettings(node);
  const BaumObjekt* owner = findTrees(sources.getRegistry(), node);
  if (!owner) {
    return placed;
  }
  std::vector<BaumInstanz> trees = owner->getAllTrees();
  const std::size_t count =
      settings.allTrees ? trees.size() : std::min<std::size_t>(settings.count, trees.size());
  const bool randomInstance = settings.randomInstance && !settings.allTrees;
  for (std::size_t i = 0; i < count; ++i) {
    const BaumInstanz tree = randomInstance ? takeRandomTree(trees) : trees[i];
    const std::size_t source = treeSource(sources, settings, tree);
    SceneObjekt* copy = sources.copy(source);
    if (!copy) {
      break;
    }
    copy->setPosition(tree.position, false);
    const D3DXVECTOR3 scale = copy->getScale();
    copy->setScale(
        D3DXVECTOR3(scale.x * tree.size.x, scale.y * tree.size.y, scale.z * tree.size.z) *
        settings.scaleFaktor);
    copy->setRotationYawPitchRoll(D3DXVECTOR3(tree.rotation, 0.0f, 0.0f), false);
    copy->setPlaced(owner->getName());
    sources.enter(source, copy, placed);
  }
  return placed;
}

}  // namespace Zelvo
