#pragma once
// A street: a cross-section profile of StreetSegments swept along its own
// path (StreetSpline) into a mesh of one triangle strip per profile strip,
// strip k running from profile point k to point k + 1 (the last one closing
// the profile back to the first) in the material of point k. The street
// can flatten the terrain under it and set itself onto it.
//
//   <OBJEKT NAME="Dorfstrasse" TYPE="STREET">
//     <BASE_DATA EFFECT="Strassen"/>
//     <STREET_DATA ANZ_SEGMENTE="10" DRAW_LAST_SEGMENT="0">
//       <STREET_PROFIL>
//         <SEGMENT X="-3" Y="0.15" TEXTUR="Gehweg"/> <SEGMENT X="3" Y="0.15"/> ...
//       </STREET_PROFIL>
//       <STREET_SPLINE ...>  (StreetSpline.h)
//     </STREET_DATA>
//   </OBJEKT>
//
// It builds in two levels, so that every street of an objects file shapes
// the terrain before any settles onto it: level 0 reads the path again and
// builds the mesh in memory, flattening the terrain (StreetMesh.cpp);
// level 1 sets the vertices onto the terrain, shades them and uploads the
// buffers. A street without a profile, with "ANZ_SEGMENTE" below 1 or with
// a path of fewer than two rows builds nothing and says so in the log; one
// whose buffers cannot be made draws nothing.

#include <cstdint>
#include <string>
#include <vector>

#include <core/AABB.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/streets/StreetSegment.h>
#include <terrain/streets/StreetSpline.h>
#include <terrain/streets/StreetVertex.h>

namespace Zelvo {

class HeightMap;

// Rows first .. last and the quads to the row after the last, with the box
// around their vertices.
struct StreetPart {
  std::int32_t first = 0;
  std::int32_t last = 0;
  AABB box;
};

class StreetObjekt : public SceneObjekt {
 public:
  // The common part, then "STREET_DATA": the profile at once, the path node
  // kept for every level-0 rebuild. `terrain`'s registry serves
  // "CREATE_FROM_SPLINE", its lookup the terrain the street lies on.
  StreetObjekt(const XMLNode& node, const ObjektContext& context, const TerrainContext& terrain);
  StreetObjekt(const StreetObjekt&) = delete;
  StreetObjekt& operator=(const StreetObjekt&) = delete;
  ~StreetObjekt() override;

  // Streets are not copied.
  SceneObjekt* clone() const override { return nullptr; }
  std::int32_t getKind() const override { return 2; }
  // 0: path and mesh in memory; 1: placed, shaded, uploaded; other: the
  // mesh of the kept path built and uploaded again.
  void rebuild(const std::int32_t& level) override;
  void update(Camera* /*camera*/) override {}
  void render(Camera* camera) override;
  // The eye's point box merged with the boxes of the parts in the frustum.
  const AABB* getBoundingBox(const Camera* camera) override;
  using SceneObjekt::getBoundingBox;
  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) override;

  void onLostDevice();
  void onResetDevice();

  void createGeometry();
  void createBuffer();

  const std::vector<StreetSegment>& getSegments() const { return m_segmente; }
  const StreetSpline& getSpline() const { return m_spline; }
  const std::vector<StreetPart>& getParts() const { return m_parts; }
  const std::vector<StreetVertex>& getVertices() const { return m_vertices; }
  const std::vector<std::uint32_t>& getIndices() const { return m_indices; }
  std::uint32_t getVertexCount() const { return m_anzVertices; }
  bool hasBuffers() const { return m_vertexbuffer && m_indexbuffer && m_declaration; }
  bool drawsLastSegment() const { return m_drawLastSegment; }

 private:
  // The strips drawn by render: all, or all but the closing one.
  std::uint32_t drawnStrips() const;
  void loadSegments(const XMLNode& profile);
  HeightMap* findTerrain(const std::wstring& name) const;
  IDirect3DDevice9* device() const;
  void releaseBuffers();
  void freeMesh();
  // Why the mesh cannot be built (logged), or empty when it can.
  std::wstring unbuildableReason() const;
  // One row of vertices and indices.
  void buildRow(std::size_t r, HeightMap* terrain);
  void closePart(std::size_t r, std::uint32_t rowsPerPart, StreetPart& part);
  void boundParts();
  // Around the vertices of rows first .. last.
  AABB rowsBox(std::size_t first, std::size_t last) const;
  void placeOnTerrain(HeightMap& terrain);
  void computeNormals();
  void computeTangents();
  bool uploadBuffers();
  void setObjectParameters(ID3DXEffect& effect, const Camera& camera) const;
  void setSegmentParameters(ID3DXEffect& effect, const StreetSegment& segment) const;
  StreetVertex& left(std::size_t r, std::size_t k) { return m_vertices[2 * (r * S() + k)]; }
  StreetVertex& right(std::size_t r, std::size_t k) { return m_vertices[2 * (r * S() + k) + 1]; }
  std::size_t R() const { return m_spline.points.size(); }
  std::size_t S() const { return m_segmente.size(); }

  std::vector<StreetSegment> m_segmente;
  StreetSpline m_spline;
  std::vector<StreetPart> m_parts;
  Retained<IDirect3DIndexBuffer9> m_indexbuffer;
  Retained<IDirect3DVertexBuffer9> m_vertexbuffer;
  Retained<IDirect3DVertexDeclaration9> m_declaration;
  std::vector<StreetVertex> m_vertices;
  std::vector<std::uint32_t> m_indices;
  std::uint32_t m_anzVertices = 0;
  std::uint32_t m_anzIndices = 0;
  AABB m_visibleBox;
  // "ANZ_SEGMENTE": about how many parts the rows are grouped into.
  std::int32_t m_anzSegmente = 10;
  // "DRAW_LAST_SEGMENT": the strip that closes the profile is drawn.
  bool m_drawLastSegment = true;
  // "USE_EVERY_SEGMENT_PHYSX": kept with the street; nothing reads it.
  std::int32_t m_useEverySegmentPhysx = 1;
  // The "STREET_SPLINE" node, read at every level-0 rebuild.
  XMLNode m_node;
  TerrainContext terrain_;
};

}  // namespace Zelvo
