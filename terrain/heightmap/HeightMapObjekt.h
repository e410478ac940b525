#pragma once
// The grid terrain: a square grid of n × n vertices, n = 2^k + 1, spread
// over the object's x/z extent (its position is the terrain's centre, its
// scale the full extent), built from its object node ("HEIGHTMAP_DATA",
// "TEXTURES") and an optional side file "<NAME>.data", shaped by smoothing
// and flattening along a spline, refined per camera by a quadtree
// (TerrainQuadNode) and drawn with four texture layers weighed by a blend
// map. It answers the HeightMap queries on its grid.
//
// Vertex (i, j), i along x and j along z, is at index i + n·j of the three
// position arrays: `vertices` (drawn), `positions` (unmorphed) and
// `morphTargets` (the LOD's coarser heights). Every height edit writes all
// three. Edits change the arrays only and set dirty bits; endModification
// makes them visible when bit 2 is set (normals, vertex upload, bounds,
// LOD tree). Dirty bits: 0 any edit, 1 height edits, 2 blend-map edits,
// generation and device reset, 3 device reset.
//
// A terrain without a grid (no "SIZE", a size below 1) answers every query
// with the outside-square defaults, ignores every edit and draws nothing.
// Without a device it keeps its grid on the CPU only: no buffers, no blend
// map. Grids of side 2 have no LOD tree and draw nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>
#include <platform/win32/WinTypes.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/heightmap/TerrainVertex.h>
#include <terrain/splines/FlagSet.h>

namespace Zelvo {

class LayerParameter;
class LoadBudget;
class Parameter;
class Spline;
class TerrainQuadNode;
class Texture2D;

class HeightMapObjekt : public SceneObjekt, public HeightMap {
 public:
  // The common part, then "HEIGHTMAP_DATA" (grid, smoothing, flattening,
  // layers) and "TEXTURES". The blend map is painted by the first rebuild.
  // "FLATTEN_AT_SPLINE" finds its spline in `terrain`'s registry; the
  // weight trees reach what `terrain` offers.
  // The grid's vertices, its noise and the smoothing's steps are taken
  // from `budget` (LoadBudget.h): a grid is made as fine as what is left
  // holds, with as many octaves of noise and runs of smoothing as it pays
  // for.
  // With `clipmapEffect` the terrain stands in for a clipmap's node: it
  // moves by half its scale in x and z first (a clipmap's position is its
  // corner, a grid terrain's its centre) and draws with the effect bundle
  // of that name.
  HeightMapObjekt(const XMLNode& node, const ObjektContext& context, const TerrainContext& terrain,
                  LoadBudget& budget, std::optional<std::wstring> clipmapEffect = std::nullopt);
  HeightMapObjekt(const HeightMapObjekt&) = delete;
  HeightMapObjekt& operator=(const HeightMapObjekt&) = delete;
  ~HeightMapObjekt() override;

  // Terrains are not copied.
  SceneObjekt* clone() const override { return nullptr; }
  // Level 0 and below: normals, blend map painted and normalised, refresh.
  void rebuild(const std::int32_t& level) override;
  void render(Camera* camera) override;
  // The box of the blocks the camera sees at their current detail.
  const AABB* getBoundingBox(const Camera* camera) override;
  using SceneObjekt::getBoundingBox;
  // Bounds are set by endModification from the grid.
  void computeBoundingBox() override {}
  void computeBoundingSphere() override {}
  // The base's distance, then the LOD update for the eye.
  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) override;

  void setHeightAtWorld(const D3DXVECTOR3& world) override;
  void setHeightAtMap(const D3DXVECTOR2& map, const double& height) override;
  void flattenAround(const D3DXVECTOR3& centre, double radius, float factor) override;
  void addRadialModifier(const D3DXVECTOR2& /*centre*/, const D3DXVECTOR2& /*value*/,
                         double /*radius*/) override {}
  void addHeightAtMap(const D3DXVECTOR2& map, const double& delta) override;
  float getHeightAtMap(const D3DXVECTOR2& map) override;
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override;
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override;
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map, bool smooth) override;
  void beginModification() override;
  void endModification() override;

  // From the "HEIGHTMAP_DATA" node: arrays, buffers, heights, first LOD
  // tree. False without a usable "SIZE", when the budget holds no grid or
  // when a buffer cannot be made.
  bool createHeightMap(const XMLNode& data, LoadBudget& budget);
  // Frees the buffers, the arrays and the LOD tree; safe to repeat. (The
  // object itself goes with its last reference, NamedObject::release.)
  void releaseGrid();
  // Vertex normals from the quadrants around each vertex; only when dirty
  // bit 2 is set, which it clears.
  void computeNormals();
  // Copies the vertex array into the vertex buffer when anything is dirty.
  bool uploadVertices();
  void setLayerNearFar(unsigned layer, const float& nearScale, const float& farScale);

  // Shaping: separable smoothing weighted by `weight` (may be null).
  void smooth(unsigned radius, double factor, const Parameter* weight);
  // One direction of the smoothing on an n² height array.
  void smoothPass(unsigned radius, double factor, const Parameter* weight, bool alongZ,
                  float* heights) const;
  // Pulls the grid to the spline (its x and z scaled into the map square)
  // within `radius`, blending over `falloff` beyond it.
  void flattenAtSpline(double radius, const Spline* spline, const float scale[2],
                       const bool& setOnTerrain, const double& falloff);

  // Blend map: layer 0 red, 1 green, 2 blue, 3 alpha.
  void setBlendWeight(unsigned x, unsigned y, unsigned layer, const float& weight);
  // Paints every layer's tree (null: the object's own layers).
  void computeBlendMap(const LayerParameter* source, bool reset);
  // Every texel's weights scaled to sum 1; texels without weight stay.
  void normalizeBlendMap();

  void onLostDevice();
  void onResetDevice();

  sigslot::signal2<HeightMapObjekt&, const D3DXVECTOR3&> vertexChanged;
  sigslot::signal1<HeightMapObjekt&> terrainChanged;

  unsigned getGridSize() const { return gridSize_; }
  unsigned getBlendSize() const { return blendSize_; }
  unsigned getPhysxStep() const { return physxStep_; }
  unsigned getIndexCount() const { return indexCount_; }
  std::uint32_t getDirtyWord() const { return dirty_.getWord(); }
  int getModificationDepth() const { return modificationDepth_; }
  bool isHeightLocked() const { return lockHeight_; }
  bool isTextureLocked() const { return lockTexture_; }
  bool isMorphing() const { return morphing_; }
  float getBorderFactor() const { return borderFactor_; }
  float getShadowFactor() const { return shadowFactor_; }
  float getBumpFactor() const { return bumpFactor_; }
  const float* getTexScaleNear() const { return texScaleNear_; }
  const float* getTexScaleFar() const { return texScaleFar_; }
  const float* getNearFarBlend() const { return nearFarBlend_; }
  const std::wstring& getPhysxMaterial(unsigned layer) const { return physxMaterials_[layer & 3]; }
  const std::vector<TerrainVertex>& getVertices() const { return vertices_; }
  const std::vector<D3DXVECTOR3>& getPositions() const { return positions_; }
  const std::vector<D3DXVECTOR3>& getMorphTargets() const { return morphTargets_; }
  const std::vector<std::uint8_t>& getVertexEnabled() const { return vertexEnabled_; }
  TerrainQuadNode* getLodRoot() const { return lodRoot_.get(); }
  Texture2D* getBlendTexture() const { return blendTexture_.get(); }
  Texture2D* getLayerTexture(unsigned layer) const { return layerTextures_[layer & 3]; }
  Texture2D* getColorMap() const { return colorMap_; }
  Texture2D* getBumpTexture(unsigned layer) const { return bumpTextures_[layer & 3]; }
  IDirect3DVertexBuffer9* getVertexBuffer() const { return vertexBuffer_.get(); }
  IDirect3DIndexBuffer9* getIndexBuffer() const { return indexBuffer_.get(); }
  // Fills the index list from the LOD tree as the render pass does.
  unsigned emitTriangles(std::uint32_t* indices) const;

 private:
  // The four corners of the grid cell of a map position.
  struct Cell {
    unsigned i0, j0, i1, j1;
    float tx, tz;
  };
  struct ForceField {
    bool create = false;
    std::wstring collisionGroup;
    D3DXVECTOR3 constant{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 noise{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 targetVelocity{0.0f, 0.0f, 0.0f};
  };
  // What createHeightMap reads of the height sources.
  struct HeightSources;

  bool hasGrid() const { return gridSize_ >= 2; }
  static bool insideMap(const D3DXVECTOR2& map);
  Cell cellOf(const D3DXVECTOR2& map) const;
  unsigned indexOf(unsigned i, unsigned j) const { return i + gridSize_ * j; }
  const D3DXVECTOR3& vertexPosition(unsigned index) const;
  D3DXVECTOR3 faceNormal(const Cell& cell) const;
  D3DXVECTOR3 quadrantNormal(unsigned i, unsigned j) const;
  void writeHeight(unsigned index, float height);
  void refreshBounds();
  void rebuildLodTree();

  // Node reading and generation (HeightMapObjektNode.cpp).
  void standInForClipmap(const std::wstring& effect);
  void readHeightMapData(const XMLNode& data, LoadBudget& budget);
  void readTextures(const XMLNode& node);
  void readSmoothing(const XMLNode& smoothing, LoadBudget& budget);
  // The most of `runs` smoothing runs of `radius` that `budget` pays for,
  // taken from it.
  int smoothingRunsWithin(LoadBudget& budget, unsigned radius, int runs) const;
  // The most of `octaves` octaves of noise on the grid that `budget` pays
  // for, taken from it.
  int noiseOctavesWithin(LoadBudget& budget, int octaves) const;
  // The exponent k of the finest grid, 2^k + 1 vertices on a side, of at
  // most `k` that `budget` holds, its vertices taken; -1 for none.
  int gridExponentWithin(LoadBudget& budget, int k) const;
  void readFlattening(const XMLNode& flattening);
  void readLayers(const XMLNode& layers, float meanScale);
  void readSideFile(HeightSources& sources);
  // A blend-map size above 0 from `key`, cut to the widest blend map.
  void readBlendSize(const XMLNode& node, const std::wstring& key);
  bool createBlendTexture();
  bool createBuffers();
  void generateGrid(HeightSources& sources);
  float sourceHeight(const HeightSources& sources, float u, float v) const;
  Texture2D* findTexture(const std::wstring& name) const;

  // Blend map bracket (HeightMapObjektShaping.cpp).
  bool enterBlendEdit();
  void leaveBlendEdit();
  void closeModification();

  // Drawing (HeightMapObjektRender.cpp).
  void setEffectParameters(Camera& camera);

  TerrainContext terrain_;
  std::vector<TerrainVertex> vertices_;
  std::vector<D3DXVECTOR3> positions_;
  std::vector<D3DXVECTOR3> morphTargets_;
  int vertexCount_ = 0;
  unsigned gridSize_ = 0;
  unsigned indexCapacity_ = 0;
  unsigned physxStep_ = 1;
  std::unique_ptr<TerrainQuadNode> lodRoot_;
  // The LOD block centred at each vertex, for finding neighbours.
  std::vector<TerrainQuadNode*> lodBlocks_;
  std::vector<std::uint8_t> vertexEnabled_;
  Retained<IDirect3DIndexBuffer9> indexBuffer_;
  Retained<IDirect3DVertexBuffer9> vertexBuffer_;
  unsigned indexCount_ = 0;
  double lodDistanceFactor_ = 4.0;
  double lodErrorFactor_ = 10.0;
  Texture2D* layerTextures_[4] = {nullptr, nullptr, nullptr, nullptr};
  Texture2D* colorMap_ = nullptr;
  Texture2D* bumpTextures_[4] = {nullptr, nullptr, nullptr, nullptr};
  Retained<Texture2D> whiteTexture_;
  std::wstring physxMaterials_[4] = {L"DEFAULT", L"DEFAULT", L"DEFAULT", L"DEFAULT"};
  float texScaleNear_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float texScaleFar_[4] = {0.1f, 0.1f, 0.1f, 0.1f};
  float nearFarBlend_[2] = {5.0f, 20.0f};
  AABB visibleBox_;
  float shadowFactor_ = 0.0f;
  float bumpFactor_ = 0.0f;
  bool morphing_ = false;
  float borderFactor_ = 2.0f;
  bool createPhysxBorders_ = false;
  FlagSet dirty_;
  std::unique_ptr<LayerParameter> layers_;
  D3DXMATRIX inverseRotation_;
  ForceField forceField_;
  bool lockHeight_ = false;
  bool lockTexture_ = false;
  Retained<Texture2D> blendTexture_;
  RECT blendRect_{0, 0, 0, 0};
  unsigned blendSize_ = 0;
  int modificationDepth_ = 0;
};

}  // namespace Zelvo
