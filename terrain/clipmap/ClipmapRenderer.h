#pragma once
// The geometry clipmap that draws a clipmap terrain: `levelCount` nested
// square grids of n x n vertices centred on the viewer, level k with a
// spacing of 2^k grid units (a grid unit is 1/S of the map square, S the
// texture size). Each level keeps its heights in an S x S float texture
// addressed toroidally: as the viewer moves, only the rows and columns that
// come into view are evaluated, over those that left it. Texel (tx, tz) of
// level k stands for the grid position (tx 2^k + o_k, tz 2^k + o_k), o_k =
// (2^k - 1) - (n / 2) 2^k, and is stored at (tx mod S, tz mod S); red holds
// the height there, green the height the next coarser level shows there
// (so the vertex program can blend towards it without further fetches).
//
// Every level is drawn from one block mesh placed by instancing plus
// fix-ups, an L-shaped trim and a perimeter (ClipmapMeshes.h); the finest
// level closes its centre with four blocks and two trims. The vertex
// program ("TerrainClipmap") raises each vertex by the level's texture.
//
// The owner builds it with init after the device is up and tears it down
// with release before a reset: every Direct3D object lives in the default
// pool. A limit that init refuses (n of at least 7 and at most 255 blocks'
// worth of 16-bit indices, a grid that fits its texture, one level or
// more, at most kMaxLevels) or a resource that cannot be made is logged, and the renderer stays
// unready: update and render then do nothing.

#include <array>
#include <cstdint>
#include <vector>

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>
#include <terrain/clipmap/ClipmapEdgeMode.h>

namespace Zelvo {

class Effect;
class Parameter;
struct ClipmapMesh;

struct ClipmapLevel {
  Retained<IDirect3DTexture9> texture;
  std::int32_t offsetX = 0;  // o_k
  std::int32_t offsetZ = 0;
  std::int32_t originX = 0;  // a multiple of 2^(k+1)
  std::int32_t originZ = 0;
  std::int32_t prevOriginX = 0;
  std::int32_t prevOriginZ = 0;
  std::uint32_t blockCount = 0;  // ring blocks written this frame
};

// One record of the instance stream: a mesh vertex (p, q) lies at the grid
// position (x + p spacing, z + q spacing) and reads the level texture at
// (u + p texelStep, v + q texelStep).
struct ClipmapInstance {
  float spacing[2];
  float position[2];
  float texelStep[2];
  float texel[2];
};

enum class ClipmapMeshKind { Block, Fixup, Trim0, Trim1, Trim2, Trim3, Perimeter };

// One indexed draw of a level: `triangles` of the mesh from `firstTriangle`
// on, `instances` times, placed by the records from `slot` on.
struct ClipmapDraw {
  ClipmapMeshKind mesh;
  std::uint32_t instances;
  std::uint32_t slot;
  std::uint32_t firstTriangle;
  std::uint32_t triangles;
};

class ClipmapRenderer {
 public:
  // Beyond this the level origins would no longer fit their integers.
  static constexpr std::uint32_t kMaxLevels = 16;

  explicit ClipmapRenderer(IDirect3DDevice9* device);
  ClipmapRenderer(const ClipmapRenderer&) = delete;
  ClipmapRenderer& operator=(const ClipmapRenderer&) = delete;
  ~ClipmapRenderer() = default;

  // Builds the levels (whole windows filled around origin 0), the meshes
  // and the instance buffer. False (logged) leaves the renderer unready.
  bool init(Effect* effect, const Parameter* heightParameter, ClipmapEdgeMode edgeMode,
            std::uint32_t levelCount, std::uint32_t n, std::uint32_t textureSize);
  bool isReady() const { return ready_; }

  // Follows the viewer (grid units; y is not used): whole cells moved move
  // the level origins and write what came into view; then the instance
  // records are rewritten.
  void update(const D3DXVECTOR3& viewer);
  // Draws every level with the effect; nothing without one.
  void render();
  // Gives every Direct3D object back; the renderer is unready afterwards.
  void release();

  // Rewrites every level's whole window (after the heights changed).
  void refreshLevels();
  // The height parameter folded into the map square (queries).
  float sampleHeight(float u, float v) const;

  void setEffect(Effect* effect) { effect_ = effect; }
  void setHeightParameter(const Parameter* heights) { heightParameter_ = heights; }

  const std::vector<ClipmapLevel>& levels() const { return levels_; }
  const std::vector<ClipmapInstance>& instances() const { return instances_; }
  std::uint32_t centreBlockCount() const { return centreBlockCount_; }
  std::int32_t margin() const { return margin_; }
  std::uint32_t blockVertexCount() const { return block_.vertexCount; }
  std::uint32_t blockTriangleCount() const { return block_.triangleCount; }
  // The trim variant that closes level k > 0 around level k - 1.
  int trimVariant(std::uint32_t k) const;
  // The draws of level k, in order.
  std::vector<ClipmapDraw> levelDraws(std::uint32_t k) const;
  // The slot of level k's whole-level record.
  std::uint32_t levelSlot(std::uint32_t k) const { return 12 * levelCount_ + 4 + k; }
  // The buffers a mesh is drawn from (the trims share one index buffer).
  IDirect3DVertexBuffer9* meshVertices(ClipmapMeshKind kind) const {
    return meshBuffers(kind).vertices.get();
  }
  IDirect3DIndexBuffer9* meshIndices(ClipmapMeshKind kind) const;

 private:
  struct MeshBuffers {
    Retained<IDirect3DVertexBuffer9> vertices;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
  };

  bool checkLimits(std::uint32_t levelCount, std::uint32_t n, std::uint32_t textureSize) const;
  // Level textures (ClipmapLevels.cpp).
  bool initLevels();
  void updateLevels(std::int32_t dirX, std::int32_t dirZ);
  void moveOrigins(std::uint32_t k);
  void fillWindow(std::uint32_t k);
  void fillRegion(std::uint32_t k, std::int32_t x0, std::int32_t z0, std::int32_t x1,
                  std::int32_t z1, std::int32_t dirX, std::int32_t dirZ);
  // Texel columns x0 up to x1 and rows z0 up to z1 of a level, the ends
  // left out.
  struct TexelRange {
    std::int32_t x0;
    std::int32_t z0;
    std::int32_t x1;
    std::int32_t z1;
  };
  // A 2 x 2 group's three rows of heights, each from the group's column on.
  using GroupHeights = std::array<const float*, 3>;
  void fillBand(const D3DLOCKED_RECT& locked, std::uint32_t k, const TexelRange& band,
                std::int32_t shiftX, std::int32_t shiftZ) const;
  void writeGroup(const D3DLOCKED_RECT& locked, std::int32_t x, std::int32_t z,
                  const GroupHeights& h) const;
  float heightAt(std::uint32_t k, std::int64_t column, std::int64_t row) const;
  // Meshes and buffers (ClipmapMeshBuffers.cpp).
  bool createDeclaration();
  bool createInstanceBuffer();
  bool createMeshes();
  bool uploadOptimised(const ClipmapMesh& mesh, DWORD options, MeshBuffers& out,
                       Retained<IDirect3DIndexBuffer9>& indices);
  bool uploadVertices(const ClipmapMesh& mesh, MeshBuffers& out);
  bool uploadIndices(const std::vector<std::uint32_t>& indices,
                     Retained<IDirect3DIndexBuffer9>& out);
  // Instances and drawing.
  void writeInstances();
  ClipmapInstance blockInstance(std::uint32_t k, float bx, float bz) const;
  void writeInstanceBuffer();
  void drawLevel(std::uint32_t k);
  const MeshBuffers& meshBuffers(ClipmapMeshKind kind) const;

  IDirect3DDevice9* device_;
  bool ready_ = false;
  Retained<IDirect3DVertexDeclaration9> vertexDeclaration_;
  MeshBuffers block_;
  MeshBuffers fixup_;
  MeshBuffers trims_[4];
  MeshBuffers perimeter_;
  Retained<IDirect3DVertexBuffer9> instanceBuffer_;
  Retained<IDirect3DIndexBuffer9> blockIndices_;
  Retained<IDirect3DIndexBuffer9> fixupIndices_;
  Retained<IDirect3DIndexBuffer9> trimIndices_;
  Retained<IDirect3DIndexBuffer9> perimeterIndices_;
  std::uint32_t centreBlockCount_ = 0;
  float viewerCellX_ = 0.0f;
  float viewerCellZ_ = 0.0f;
  std::int32_t accumX_ = 0;
  std::int32_t accumZ_ = 0;
  std::uint32_t n_ = 0;
  std::uint32_t m_ = 0;
  std::uint32_t textureSize_ = 0;
  std::uint32_t finestLevel_ = 0;
  std::int32_t margin_ = 0;
  std::vector<ClipmapLevel> levels_;
  std::uint32_t levelCount_ = 0;
  float texelSize_ = 0.0f;
  float blockOrigins_[16][2] = {};
  std::vector<ClipmapInstance> instances_;
  Effect* effect_ = nullptr;
  const Parameter* heightParameter_ = nullptr;
  ClipmapEdgeMode edgeMode_ = EDGE_ZERO;
};

}  // namespace Zelvo
