#pragma once
// Many billboard trees scattered over a terrain ("TREE"). The object keeps
// its node's "TREE_DATA" and places the trees at every level-0 rebuild: it
// reads the tree types ("BAUM_TYP"), finds the terrain by name
// ("TERRAINNAME", through the terrain context's lookup), chooses "MAXANZAHL"
// places at random ("RANDOM") or on a grid, each accepted by an optional
// weight tree ("PARAMETER"), gives every tree a random type (by the types'
// "PROP" shares), rotation, size and wind, and sorts the trees into up to
// 16 x 16 cells (BaumZelle) whose boxes serve culling.
//
// Drawing (BaumObjektRender.cpp): one static buffer holds
// kMaxShaderInstances copies of a tree of "SLICES" crossed slices, each
// copy numbered in its vertices; per draw the trees of the visible cells
// are gathered into three arrays of records (cells from the last to the first),
// turned into one instance record each (BaumRecord: the turn's cosine and
// sine and the sway at the wind clock, "g_time" in game seconds, worked
// out once per tree), and all of them, whatever their type, are drawn in
// the order gathered as instanced draws of the first copy, at most
// m_maxShaderInstances (75) trees each. The effect
// places, turns, scales and sways each instance by its record and picks
// its texture by the record's type.
//
// Bad input places nothing rather than too much: a negative "MAXANZAHL"
// counts as 0, more than kMaxTrees trees are cut to kMaxTrees, "SLICES"
// outside 1 to kMaxSlices is taken as the nearest of them, and without
// a tree type that has a texture and a share above 0 no tree is placed;
// each says so in the log. Tree objects cannot be copied (clone is null).

#include <cstdint>
#include <memory>
#include <vector>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/trees/BaumInstanz.h>
#include <terrain/trees/BaumTyp.h>
#include <terrain/trees/BaumZelle.h>

namespace Zelvo {

class HeightMap;

class BaumObjekt : public SceneObjekt {
 public:
  static constexpr std::uint32_t kMaxTrees = 1u << 20;
  static constexpr std::uint32_t kMaxSlices = 16;
  // The number of tree types whose textures the draw binds.
  static constexpr int kBoundTypes = 4;

  // The common part; keeps a copy of the first "TREE_DATA" child (empty
  // without one) and reads nothing of it yet. The terrain and the weight
  // tree are found through `terrain` when the trees are placed.
  BaumObjekt(const XMLNode& node, const ObjektContext& context, const TerrainContext& terrain);
  BaumObjekt(const BaumObjekt&) = delete;
  BaumObjekt& operator=(const BaumObjekt&) = delete;
  ~BaumObjekt() override;

  SceneObjekt* clone() const override { return nullptr; }
  // Level 0 (and below) places the trees anew from the kept node and makes
  // the buffers; higher levels do nothing.
  void rebuild(const std::int32_t& level) override;
  // Reads the types and places the trees (see the top of the file). The
  // named object's own load stays callable beside it.
  using SceneObjekt::load;
  void load(const XMLNode& node);
  // A type drawn by the cumulative shares; null when none is reached.
  const BaumTyp* randomBaumTyp() const;

  // The wind clock goes on by the game clock's last step.
  void update(Camera* camera) override;
  void advanceWindClock(float seconds) { m_time += seconds; }
  // Draws the trees of the visible cells with the effect's technique.
  void render(Camera* camera) override;
  // Gathers the trees of the cells that are near (when the far distance is
  // on) and in the camera's frustum into the three record arrays; answers
  // their number. Whole cells are taken or left, the last cell first and
  // each cell's trees last to first.
  std::uint32_t gatherVisibleTrees(const Camera& camera);
  // The union of the boxes of the cells in the frustum; without one, the
  // point box at the camera's eye.
  const AABB* getBoundingBox(const Camera* camera) override;
  using SceneObjekt::getBoundingBox;
  // The box of every cell (last to first), then the whole object's, drawn
  // by the object manager's box drawer.
  void drawBoundingBox(std::uint32_t colour, bool solid) override;
  // The box is set by the placement.
  void computeBoundingBox() override {}
  void computeBoundingSphere() override {}
  // The base's distance; without `eyeOverride`, the eye is kept and, with
  // the far distance on, each cell is marked near when a corner of its box
  // lies within the far end. The object as a whole always stays drawable.
  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) override;
  void playAmbientSounds() override {}

  // Makes the declaration and buffers unless they are ready.
  void createBuffer();
  void onLostDevice();
  void onResetDevice();

  // A copy of all trees, cells in order, each cell's trees in order.
  std::vector<BaumInstanz> getAllTrees() const;
  const std::vector<std::unique_ptr<BaumZelle>>& getZellen() const { return m_zellen; }
  const std::vector<BaumTyp>& getBaumTypen() const { return m_baumTypen; }
  std::uint32_t getAnzVisible() const { return m_anzVisible; }
  const std::vector<D3DXVECTOR4>& getPositionen() const { return m_positionen; }
  const std::vector<D3DXVECTOR4>& getScales() const { return m_scales; }
  const std::vector<D3DXVECTOR4>& getWind() const { return m_wind; }
  std::uint32_t getMaxShaderInstances() const { return m_maxShaderInstances; }
  std::uint32_t getAnzSlices() const { return m_anzSlices; }
  float getTime() const { return m_time; }
  float getShadow() const { return m_shadow; }
  bool isBuilt() const { return m_built; }
  bool areBuffersReady() const { return m_buffersReady; }
  bool isOnlyPhysxTrunk() const { return m_onlyPhysxTrunk; }
  bool isFadeBlend() const { return m_fadeBlend; }
  bool isFadeScale() const { return m_fadeScale; }
  const AABB& getVisibleBox() const { return m_visibleBox; }

 private:
  void clearTrees();
  void readSettings(const XMLNode& node);
  void readTypes(const XMLNode& node);
  HeightMap* findTerrain(const XMLNode& node) const;
  std::uint32_t readCount(const XMLNode& node) const;
  void readSlices(const XMLNode& node);
  std::vector<D3DXVECTOR2> choosePlaces(const XMLNode& node, std::uint32_t count) const;
  void placeTrees(HeightMap& terrain, const std::vector<D3DXVECTOR2>& places);
  BaumInstanz makeTree(HeightMap& terrain, const D3DXVECTOR2& place) const;
  void setDrawParameters(ID3DXEffect& effect, const Camera& camera) const;
  // The visible trees' instance records, in the order gathered; false
  // when there are none or the buffer does not lock.
  bool fillRecords();
  // Every visible tree, whatever its type, in one instanced draw.
  void drawTrees(IDirect3DDevice9& device) const;
  bool fillVertexBuffer(IDirect3DDevice9& device);
  bool fillIndexBuffer(IDirect3DDevice9& device);
  bool createRecordBuffer(IDirect3DDevice9& device);

  std::vector<std::unique_ptr<BaumZelle>> m_zellen;
  std::vector<BaumTyp> m_baumTypen;
  Retained<IDirect3DIndexBuffer9> m_indexbuffer;
  Retained<IDirect3DVertexBuffer9> m_vertexbuffer;
  // Room for every tree's BaumRecord.
  Retained<IDirect3DVertexBuffer9> recordbuffer_;
  std::vector<D3DXVECTOR4> m_positionen;
  std::vector<D3DXVECTOR4> m_scales;
  std::vector<D3DXVECTOR4> m_wind;
  std::uint32_t m_anzVisible = 0;
  std::uint32_t m_maxShaderInstances = 75;
  float m_shadow = 0.0f;
  float m_time = 0.0f;
  AABB m_visibleBox;
  TerrainContext terrain_;
  std::uint32_t m_anzSlices = 2;
  XMLNode m_node;
  bool m_built = false;
  bool m_buffersReady = false;
  bool m_onlyPhysxTrunk = true;
  Retained<IDirect3DVertexDeclaration9> m_declaration;
  bool m_fadeBlend = true;
  bool m_fadeScale = false;
};

}  // namespace Zelvo
