// The tree object's life and its placement: the kept node, the tree types,
// the places on the terrain, each tree's random values and the cells.

#include "terrain/trees/BaumObjekt.h"

#include <cmath>
#include <string>

#include <core/GlobalLogger.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/PerfTimer.h>
#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>
#include <graphics/D3DInterface.h>
#include <platform/crt/Rand.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/trees/BaumPlacement.h>

namespace Zelvo {

namespace {

// The C runtime's draw scaled to [0, 1].
float baumObjektDraw() {
  return static_cast<float>(static_cast<double>(platform::crt::rand()) / 32767.0);
}

D3DXVECTOR4 baumWindLerp(const BaumWind& from, const BaumWind& to, float t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
          from.phase + (to.phase - from.phase) * t,
          from.amplitude + (to.amplitude - from.amplitude) * t};
}

}  // namespace

BaumObjekt::BaumObjekt(const XMLNode& node, const ObjektContext& context,
                       const TerrainContext& terrain)
    : SceneObjekt(node, context), m_visibleBox(getStoredBoundingBox()), terrain_(terrain) {
  getContext().device.followLossAndReset(this);
  // The node is kept because rebuild reads it again each time; no tree is placed during
  // construction.
  if (const XMLNode* treeData = node.getChild(L"TREE_DATA")) {
    m_node = *treeData;
  }
  setRenderPassTechnique(RenderPassTechnique::T_DIFFUSE, MyQuality::OFF);
}

BaumObjekt::~BaumObjekt() = default;

// Only levels of 0 or below do any work. Each such call throws the trees away and loads the kept
// node again, taking new random draws, so the trees need not stand as they did before.
void BaumObjekt::rebuild(const std::int32_t& level) {
  if (level > 0) {
    return;
  }
  load(m_node);
  createBuffer();
  m_built = true;
}

void BaumObjekt::clearTrees() {
  m_positionen.clear();
  m_scales.clear();
  m_wind.clear();
  m_anzVisible = 0;
  m_zellen.clear();
  m_baumTypen.clear();
}

void BaumObjekt::load(const XMLNode& node) {
  // Clearing first means that each early return below leaves an object without trees instead of a
  // mix of old and new ones.
  clearTrees();
  readSettings(node);
  readTypes(node);
  HeightMap* terrain = findTerrain(node);
  if (!terrain) {
    return;
  }
  const std::uint32_t count = readCount(node);
  readSlices(node);
  const std::vector<D3DXVECTOR2> places = choosePlaces(node, count);
  // This return also protects makeTree, which draws until it gets a type and would never finish
  // with an empty list.
  if (!places.empty() && m_baumTypen.empty()) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"BaumObjekt ", getName(),
             L": no BAUM_TYP with a texture and a PROP above 0; no trees placed"});
    return;
  }
  placeTrees(*terrain, places);
}

void BaumObjekt::readSettings(const XMLNode& node) {
  float shadowReceive = 1.0f;
  readAttribute(node, L"SHADOW_RECEIVE", shadowReceive);
  m_shadow = 1.0f - shadowReceive;
  readAttribute(node, L"ONLY_PHYSX_TRUNK", m_onlyPhysxTrunk);
  if (XMLAttribute* fading = node.getAttribute(L"FADING")) {
    const XMLValueList items = fading->getValueList(L' ');
    // A single item governs both kinds of fading; a second one then overrides the scaling alone.
    // True followed by false blends without scaling.
    if (const XMLProperty* first = items.get(0)) {
      m_fadeBlend = first->getBool();
      m_fadeScale = m_fadeBlend;
    }
    if (const XMLProperty* second = items.get(1)) {
      m_fadeScale = second->getBool();
    }
  }
}

void BaumObjekt::readTypes(const XMLNode& node) {
  float sum = 0.0f;
  for (const XMLNode& child : childrenNamed(node, L"BAUM_TYP")) {
    BaumTyp type;
    type.load(child, getContext().textures);
    if (!type.texture) {
      continue;
    }
    // The index is the type's place in the list, not in the node. Types without a texture are
    // skipped before this line, so the indices have no gaps, and trees carry them as typeIndex.
    type.index = static_cast<std::int32_t>(m_baumTypen.size());
    sum += type.prop;
    m_baumTypen.push_back(type);
  }
  // Shares that add up to nothing (or to no number) cannot be drawn from:
  // such types are no use.
  if (!(sum > 0.0f && std::isfinite(sum))) {
    m_baumTypen.clear();
    return;
  }
  float previous = 0.0f;
  // From here on prop is no longer a share but the upper bound of the type's range between 0 and
  // 1. Shares of 1 and 3 become 0.25 and 1.0, which is the form randomBaumTyp searches.
  for (BaumTyp& type : m_baumTypen) {
    type.prop = type.prop / sum + previous;
    previous = type.prop;
  }
}

HeightMap* BaumObjekt::findTerrain(const XMLNode& node) const {
  std::wstring name;
  if (!readAttribute(node, L"TERRAINNAME", name)) {
    return nullptr;
  }
  return terrain_.terrains.findTerrain(name);
}

std::uint32_t BaumObjekt::readCount(const XMLNode& node) const {
  int count = 0;
  readAttribute(node, L"MAXANZAHL", count);
  // Has to be tested before the cast to unsigned, where -1 would turn into 4294967295 and be taken
  // for a huge count. A missing key gives 0 without a warning.
  if (count < 0) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"BaumObjekt ", getName(), L": MAXANZAHL ", std::to_wstring(count),
             L" is negative; no trees placed"});
    return 0;
  }
  if (static_cast<std::uint32_t>(count) > kMaxTrees) {
    logLine(
        globalLog(), LogLevel::Notable, LogType::Warning,
        {L"BaumObjekt ", getName(), L": MAXANZAHL ", std::to_wstring(count), L" is more than ",
         std::to_wstring(kMaxTrees), L"; ", std::to_wstring(kMaxTrees), L" trees placed at most"});
    return kMaxTrees;
  }
  return static_cast<std::uint32_t>(count);
}

void BaumObjekt::readSlices(const XMLNode& node) {
  // Starts from the current value, so a missing SLICES key changes nothing. The warning is written
  // before the value is clamped and therefore shows what the node asked for.
  int slices = static_cast<int>(m_anzSlices);
  readAttribute(node, L"SLICES", slices);
  if (slices < 1 || slices > static_cast<int>(kMaxSlices)) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"BaumObjekt ", getName(), L": SLICES ", std::to_wstring(slices), L" is outside 1 to ",
             std::to_wstring(kMaxSlices), L"; the nearest of them is taken"});
    slices = slices < 1 ? 1 : static_cast<int>(kMaxSlices);
  }
  m_anzSlices = static_cast<std::uint32_t>(slices);
}

std::vector<D3DXVECTOR2> BaumObjekt::choosePlaces(const XMLNode& node, std::uint32_t count) const {
  bool random = false;
  readAttribute(node, L"RANDOM", random);
  // The placement is handed only a raw pointer, so the parameter has to live until the places are
  // computed; it is null when the node has no PARAMETER child.
  std::unique_ptr<Parameter> parameter;
  if (const XMLNode* child = node.getChild(L"PARAMETER")) {
    parameter = Parameter::create(*child, terrain_.parameters());
  }
  const BaumPlacement placement(count, parameter.get(), getName());
  return random ? placement.randomPlaces() : placement.gridPlaces();
}

void BaumObjekt::placeTrees(HeightMap& terrain, const std::vector<D3DXVECTOR2>& places) {
  if (places.empty()) {
    return;
  }
  std::vector<BaumInstanz> trees;
  trees.reserve(places.size());
  for (const D3DXVECTOR2& place : places) {
    trees.push_back(makeTree(terrain, place));
  }
  m_positionen.resize(trees.size());
  m_scales.resize(trees.size());
  m_wind.resize(trees.size());
  // The empty list was turned away above, so there is a first tree to start the box from. This box
  // covers the single trees and is what sortIntoCells works with.
  AABB box = BaumZelle::treeBox(trees.front());
  for (const BaumInstanz& tree : trees) {
    box.merge(BaumZelle::treeBox(tree));
  }
  setBoundingBox(box);
  m_zellen = BaumZelle::sortIntoCells(trees, box);
  if (m_zellen.empty()) {
    return;
  }
  // Once the cells exist, the object's bounds are taken anew from the cells' own boxes, so that
  // they enclose each cell as a whole.
  box = m_zellen.front()->box;
  for (const std::unique_ptr<BaumZelle>& cell : m_zellen) {
    box.merge(cell->box);
  }
  setBoundingBox(box);
}

// The draws come from one shared sequence in a fixed order: type, rotation, size, wind. Adding,
// dropping or swapping one changes this tree and the ones after it, even with the same seed.
BaumInstanz BaumObjekt::makeTree(HeightMap& terrain, const D3DXVECTOR2& place) const {
  BaumInstanz tree;
  terrain.getPositionAtMap(&tree.position, place);
  const BaumTyp* type = randomBaumTyp();
  // Rounding in the running sum can leave the last bound slightly below 1, and a draw above it
  // finds no type; another draw is then made.
  while (!type) {
    type = randomBaumTyp();
  }
  // A draw of 0 gives rotationMax and a draw of 1 gives rotationMin: with 90 and 30, a draw of 0.5
  // gives 60.
  tree.rotation = type->rotationMax + baumObjektDraw() * (type->rotationMin - type->rotationMax);
  // One share serves all three axes, so width and height grow together. Sizes from (1, 2, 1) to
  // (2, 4, 2) with a draw of 0.25 use the share 0.75 and give (1.75, 3.5, 1.75).
  const float sizeShare = 1.0f - baumObjektDraw();
  tree.size = type->minSize + (type->maxSize - type->minSize) * sizeShare;
  tree.typeIndex = static_cast<float>(type->index);
  const float windShare = 1.0f - baumObjektDraw();
  const D3DXVECTOR4 wind = baumWindLerp(type->windMin, type->windMax, windShare);
  tree.wind = {wind.x, wind.y, wind.z, wind.w};
  return tree;
}

const BaumTyp* BaumObjekt::randomBaumTyp() const {
  const float r = baumObjektDraw();
  // The bounds ascend, so the first one that reaches r marks the type: with bounds 0.25 and 1.0, a
  // draw of 0.2 takes the first type and 0.6 the second.
  for (const BaumTyp& type : m_baumTypen) {
    if (type.prop >= r) {
      return &type;
    }
  }
  return nullptr;
}

// The trees come out cell by cell as copies, so their order need not be that in which they were
// placed, and changes to the result do not reach the cells.
std::vector<BaumInstanz> BaumObjekt::getAllTrees() const {
  std::vector<BaumInstanz> all;
  for (const std::unique_ptr<BaumZelle>& cell : m_zellen) {
    all.insert(all.end(), cell->trees.begin(), cell->trees.end());
  }
  return all;
}

void BaumObjekt::update(Camera* /*camera*/) {
  advanceWindClock(static_cast<float>(getContext().clock.getDeltaTime()));
}

}  // namespace Zelvo
