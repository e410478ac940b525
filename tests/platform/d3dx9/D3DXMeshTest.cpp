// ID3DXMesh and its free functions: creation limits, adjacency, optimising
// in place, drawing subsets and picking by ray.

#include <cstring>
#include <vector>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3dx9/D3DXMesh.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace {

using d3d9_test::RasterTest;

// Builds small position-only meshes and reads their indices back. makeMesh passes each mesh to
// own, and the tests do not release such a mesh themselves.
class MeshTest : public RasterTest {
 protected:
  // A mesh of D3DFVF_XYZ positions, the given corners and attributes.
  ID3DXMesh* makeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<DWORD>& corners,
                      const std::vector<DWORD>& attributes, DWORD options = 0) {
    // The face count is taken from attributes, so corners must hold exactly three indices per
    // attribute; more would be written past the end of the index buffer. The indices are not
    // checked against the vertices, which one test uses to build a broken mesh.
    ID3DXMesh* mesh = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // null check that follows stops the buffers from being filled when creation failed.
    EXPECT_EQ(
        D3DXCreateMeshFVF(static_cast<DWORD>(attributes.size()),
                          static_cast<DWORD>(positions.size()), options, D3DFVF_XYZ, device, &mesh),
        D3D_OK);
    if (!mesh) {
      return nullptr;
    }
    own(mesh);
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    std::memcpy(data, positions.data(), positions.size() * sizeof(D3DXVECTOR3));
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &data);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      // The creation option decides the element width of the index buffer, so writing with the
      // wrong type would scramble the corners.
      if (options & D3DXMESH_32BIT) {
        static_cast<DWORD*>(data)[i] = corners[i];
      } else {
        static_cast<WORD*>(data)[i] = static_cast<WORD>(corners[i]);
      }
    }
    mesh->UnlockIndexBuffer();
    DWORD* attributeData = nullptr;
    mesh->LockAttributeBuffer(0, &attributeData);
    // The attribute buffer holds one DWORD per face, not per vertex.
    std::copy(attributes.begin(), attributes.end(), attributeData);
    mesh->UnlockAttributeBuffer();
    return mesh;
  }

  // Widens the indices to DWORD whatever the mesh stores, so that tests can compare 16-bit and
  // 32-bit meshes with the same expected list.
  static std::vector<DWORD> corners(ID3DXMesh* mesh) {
    void* data = nullptr;
    mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
    std::vector<DWORD> out(mesh->GetNumFaces() * 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = (mesh->GetOptions() & D3DXMESH_32BIT) ? static_cast<DWORD*>(data)[i]
                                                     : static_cast<WORD*>(data)[i];
    }
    mesh->UnlockIndexBuffer();
    return out;
  }
};

constexpr DWORD kNone = D3DX_NO_NEIGHBOUR;

// The unit square in z = 0 as two faces sharing the edge (1, 2).
const std::vector<D3DXVECTOR3> kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// Face 0 runs along the shared edge from 1 to 2 and face 1 from 2 to 1, so both wind the same way.
const std::vector<DWORD> kSquareCorners = {0, 1, 2, 2, 1, 3};

TEST(D3DXMeshFormat, VertexSizeFollowsTheFormat) {
  struct Case {
    DWORD fvf;
    UINT size;
  };
  // Each part adds its own bytes: a position 12, a normal 12, a diffuse colour 4 and a default
  // texture coordinate pair 8. XYZ with diffuse and TEX2 is therefore 12 + 4 + 2 * 8 = 32, and
  // XYZRHW takes 16 before its colour.
  const Case cases[] = {
      {D3DFVF_XYZ, 12},
      {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, 32},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
  }
}

TEST_F(MeshTest, CreationRefusesWhatNoMeshCanBe) {
  struct Case {
    const char* what;
    DWORD faces;
    DWORD vertices;
    DWORD options;
    DWORD fvf;
  };
  // 0x10001 vertices would need index 65536, which a WORD cannot hold. 0xFFFFFFFF faces with three
  // corners each give an index count beyond 32 bits, so the size must be refused before it wraps
  // to something small.
  const Case cases[] = {
      {"no faces", 0, 3, 0, D3DFVF_XYZ},
      {"no vertices", 1, 0, 0, D3DFVF_XYZ},
      {"past 16-bit indices", 1, 0x10001, 0, D3DFVF_XYZ},
      {"no position", 1, 3, 0, D3DFVF_NORMAL},
      {"absurd count", 0xFFFFFFFF, 3, D3DXMESH_32BIT, D3DFVF_XYZ},
  };
  for (const Case& c : cases) {
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(c.faces, c.vertices, c.options, c.fvf, device, &mesh),
              D3DERR_INVALIDCALL)
        << c.what;
    EXPECT_EQ(mesh, nullptr) << c.what;
  }
  ID3DXMesh* mesh = nullptr;
  // The sizes and format here are valid, which leaves the null device as the reason for the
  // refusal.
  EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, ANewMeshIsZeroedAndCounted) {
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1922, 1024, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM,
                              D3DFVF_XYZ | D3DFVF_NORMAL, device, &mesh),
            D3D_OK);
  own(mesh);
  EXPECT_EQ(mesh->GetNumFaces(), 1922u);
  EXPECT_EQ(mesh->GetNumVertices(), 1024u);
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 24u);
  EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
  EXPECT_EQ(mesh->GetOptions(), D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM);
  // Starts at a value other than zero so that the call has to write the count. A null table asks
  // for the count alone, which is 0 before any attribute table exists.
  DWORD tableSize = 7;
  EXPECT_EQ(mesh->GetAttributeTable(nullptr, &tableSize), D3D_OK);
  EXPECT_EQ(tableSize, 0u);
  const std::vector<DWORD> indices = corners(mesh);
  EXPECT_TRUE(std::all_of(indices.begin(), indices.end(), [](DWORD i) { return i == 0; }));
}

TEST_F(MeshTest, AdjacencyPairsFacesAcrossSharedEdges) {
  struct Case {
    const char* what;
    std::vector<D3DXVECTOR3> positions;
    std::vector<DWORD> corners;
    // Distance within which two vertices count as the same point. The offsets of 0.0005 below lie
    // within 0.001 but not within 0.
    float epsilon;
    // Three entries per face, for its edges 0-1, 1-2 and 2-0, holding the neighbouring face or
    // kNone. In the square, entry 1 is 1 because face 0 meets face 1 on its second edge, and entry
    // 3 is 0 for the way back.
    std::vector<DWORD> adjacency;
  };
  const Case cases[] = {
      {"shared vertices", kSquare, kSquareCorners, 0.0f, {kNone, 1, kNone, 0, kNone, kNone}},
      {"one face alone", kSquare, {0, 1, 2}, 0.0f, {kNone, kNone, kNone}},
      // The second face has vertices of its own at nearly the same places.
      {"welded within epsilon",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1.0005f, 0}, {1.0005f, 0, 0}, {1, 1, 0}},
       {0, 1, 2, 3, 4, 5},
       0.001f,
       {kNone, 1, kNone, 0, kNone, kNone}},
      {"apart without epsilon",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1.0005f, 0}, {1.0005f, 0, 0}, {1, 1, 0}},
       {0, 1, 2, 3, 4, 5},
       0.0f,
       {kNone, kNone, kNone, kNone, kNone, kNone}},
  };
  for (const Case& c : cases) {
    // Adjacency does not depend on the attributes here, so all faces get 0; the vector is there to
    // give the face count.
    ID3DXMesh* mesh = makeMesh(c.positions, c.corners, std::vector<DWORD>(c.corners.size() / 3));
    std::vector<DWORD> adjacency(c.corners.size());
    ASSERT_EQ(mesh->GenerateAdjacency(c.epsilon, adjacency.data()), D3D_OK) << c.what;
    EXPECT_EQ(adjacency, c.adjacency) << c.what;
  }
}

TEST_F(MeshTest, OptimisingSortsFacesByAttributeAndCompactsVertices) {
  // Four faces over five vertices; vertex 4 is used by none.
  const std::vector<D3DXVECTOR3> positions = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
  for (const DWORD options : {DWORD{0}, D3DXMESH_32BIT}) {
    // Faces 0 and 2 carry attribute 1 and faces 1 and 3 carry attribute 0, so sorting has to move
    // faces and not merely confirm their order.
    ID3DXMesh* mesh =
        makeMesh(positions, {3, 2, 1, 0, 1, 2, 1, 3, 0, 2, 3, 0}, {1, 0, 1, 0}, options);
    std::vector<DWORD> adjacencyIn(12);
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjacencyIn.data()), D3D_OK);
    std::vector<DWORD> adjacencyOut(12);
    std::vector<DWORD> faceRemap(4);
    ID3DXBuffer* vertexRemap = nullptr;
    ASSERT_EQ(
        mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_COMPACT, adjacencyIn.data(),
                              adjacencyOut.data(), faceRemap.data(), &vertexRemap),
        D3D_OK);
    // Indexed by new face and holding the old one: attribute 0 brings faces 1 and 3 to the front,
    // then come 0 and 2. Within an attribute the old order is kept.
    EXPECT_EQ(faceRemap, (std::vector<DWORD>{1, 3, 0, 2}));
    ASSERT_NE(vertexRemap, nullptr);
    ASSERT_EQ(vertexRemap->GetBufferSize(), 4 * sizeof(DWORD));
    // Maps each new vertex to its old number. Vertices 0 to 3 keep their places and the unused
    // vertex 4 has no entry, hence four entries rather than five.
    const auto* oldVertex = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    EXPECT_EQ(std::vector<DWORD>(oldVertex, oldVertex + 4), (std::vector<DWORD>{0, 1, 2, 3}));
    // The caller owns the remap buffer, and oldVertex points into it, so the release comes after
    // the comparison.
    vertexRemap->Release();
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(corners(mesh), (std::vector<DWORD>{0, 1, 2, 2, 3, 0, 3, 2, 1, 1, 3, 0}));
    std::vector<DWORD> expectedAdjacency(12);
    // Adjacency worked out afresh from the reordered mesh must equal the one OptimizeInplace
    // carried over, which checks both the moved entries and the renumbered neighbours.
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, expectedAdjacency.data()), D3D_OK);
    EXPECT_EQ(adjacencyOut, expectedAdjacency);
    D3DXATTRIBUTERANGE table[2]{};
    DWORD size = 0;
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &size), D3D_OK);
    ASSERT_EQ(size, 2u);
    // The count was fetched first, so the table is known to fit its two ranges, and the size
    // pointer may then be null.
    mesh->GetAttributeTable(table, nullptr);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 2u);
    // The two faces of attribute 0, (0, 1, 2) and (2, 3, 0), touch all four vertices between them,
    // so the range starts at 0 and spans 4.
    EXPECT_EQ(table[0].VertexStart, 0u);
    EXPECT_EQ(table[0].VertexCount, 4u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 2u);
    EXPECT_EQ(table[1].FaceCount, 2u);
  }
}

TEST_F(MeshTest, LockedMeshesAreNeitherOptimisedNorDrawn) {
  ID3DXMesh* mesh = makeMesh(kSquare, kSquareCorners, {0, 0});
  void* data = nullptr;
  // This lock stays open over the next two calls, and it is what makes them fail.
  ASSERT_EQ(mesh->LockVertexBuffer(0, &data), D3D_OK);
  EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->DrawSubset(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->UnlockVertexBuffer(), D3D_OK);
  // Unlocks must match locks: the one lock was already given back by the line before.
  EXPECT_EQ(mesh->UnlockVertexBuffer(), D3DERR_INVALIDCALL);
  // The mesh is unlocked again, so this refusal comes from the option value and not from a lock.
  EXPECT_EQ(mesh->OptimizeInplace(0x80000000, nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  // Starts at face 1 and counts two faces, so it would end at face 2, but the mesh has only faces
  // 0 and 1.
  const D3DXATTRIBUTERANGE pastTheFaces{0, 1, 2, 0, 4};
  EXPECT_EQ(mesh->SetAttributeTable(&pastTheFaces, 1), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, DrawSubsetDrawsTheFacesOfOneAttribute) {
  makeTarget(8, 8);
  const std::vector<D3DXVECTOR3> positions = {
      {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}};
  // The attributes 0, 1, 0, 0 split attribute 0 into face 0 and the pair of faces 2 and 3.
  ID3DXMesh* mesh = makeMesh(positions, {0, 1, 2, 2, 1, 3, 0, 2, 3, 3, 1, 0}, {0, 1, 0, 0});
  struct Case {
    const char* what;
    DWORD attribute;
    std::vector<UINT> faceCounts;
  };
  // Without an attribute table each run of neighbouring faces becomes its own draw, so attribute 0
  // gives counts 1 and 2. Sorting joins them into one draw of 3. An absent attribute succeeds and
  // draws nothing.
  const Case unsorted[] = {{"runs of 0", 0, {1, 2}}, {"run of 1", 1, {1}}, {"absent", 5, {}}};
  const Case sorted[] = {{"range of 0", 0, {3}}, {"range of 1", 1, {1}}, {"absent", 5, {}}};
  auto check = [&](const Case& c) {
    platform::d3d9::recordDraws(device);
    EXPECT_EQ(mesh->DrawSubset(c.attribute), D3D_OK) << c.what;
    // Taken as a copy before recording is switched off, so the draws can still be examined
    // afterwards.
    const auto recording = platform::d3d9::recordedDraws(device);
    platform::d3d9::recordDraws(device, false);
    std::vector<UINT> faceCounts;
    for (const auto& draw : recording.draws) {
      EXPECT_EQ(draw.call, platform::d3d9::DrawRecord::Call::IndexedPrimitiveUP) << c.what;
      EXPECT_EQ(draw.fvf, D3DFVF_XYZ) << c.what;
      faceCounts.push_back(draw.primitiveCount);
    }
    EXPECT_EQ(faceCounts, c.faceCounts) << c.what;
  };
  // Has to run before OptimizeInplace, which reorders this same mesh and gives it an attribute
  // table.
  for (const Case& c : unsorted) {
    check(c);
  }
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr),
            D3D_OK);
  for (const Case& c : sorted) {
    check(c);
  }
}

TEST_F(MeshTest, IntersectFindsTheNearestFaceOnEitherSide) {
  // Two squares facing +z, at z = 2 and z = 1, the far one first.
  const std::vector<D3DXVECTOR3> positions = {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2},
                                              {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  // Faces 0 and 1 form the square at z = 2, faces 2 and 3 the one at z = 1. With the far square
  // first, returning the first hit instead of the nearest would give the wrong face.
  ID3DXMesh* mesh = makeMesh(positions, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}, {0, 0, 0, 0});
  struct Case {
    const char* what;
    D3DXVECTOR3 origin;
    D3DXVECTOR3 direction;
    BOOL hit;
    DWORD face;
    float dist;
    DWORD count;
  };
  // Distances count in lengths of the direction: with (0, 0, 4) the square one unit away is at
  // 0.25. The ray from z = 1.5 has the nearer square behind it, so it counts one hit, and its
  // point (0.75, 0.75) lies in the second triangle.
  const Case cases[] = {
      {"from the front", {0.25f, 0.25f, 0}, {0, 0, 1}, TRUE, 2, 1.0f, 2},
      {"from behind", {0.25f, 0.25f, 4}, {0, 0, -1}, TRUE, 0, 2.0f, 2},
      {"unnormalised direction", {0.25f, 0.25f, 0}, {0, 0, 4}, TRUE, 2, 0.25f, 2},
      {"between the squares", {0.75f, 0.75f, 1.5f}, {0, 0, 1}, TRUE, 1, 0.5f, 1},
      {"beside them", {3, 3, 0}, {0, 0, 1}, FALSE, 0, 0.0f, 0},
      {"pointing away", {0.25f, 0.25f, 0}, {0, 0, -1}, FALSE, 0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails the
    // test.
    BOOL hit = !c.hit;
    DWORD face = 0;
    float u = 0;
    float v = 0;
    float dist = 0;
    ID3DXBuffer* all = nullptr;
    DWORD count = 99;
    ASSERT_EQ(
        D3DXIntersect(mesh, &c.origin, &c.direction, &hit, &face, &u, &v, &dist, &all, &count),
        D3D_OK)
        << c.what;
    EXPECT_EQ(hit, c.hit) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    if (c.hit) {
      EXPECT_EQ(face, c.face) << c.what;
      EXPECT_FLOAT_EQ(dist, c.dist) << c.what;
      ASSERT_NE(all, nullptr);
      // One record for each face hit, not only for the nearest. With no hit there is no buffer at
      // all, as the other branch checks.
      EXPECT_EQ(all->GetBufferSize(), c.count * sizeof(D3DXINTERSECTINFO)) << c.what;
      all->Release();
    } else {
      EXPECT_EQ(all, nullptr) << c.what;
    }
  }
}

TEST_F(MeshTest, IntersectRefusesIndicesPastTheVertices) {
  // Index 7 points past the four vertices. The ray below does pass through the intact face 0, so
  // the call must refuse the mesh rather than report that hit.
  ID3DXMesh* mesh = makeMesh(kSquare, {0, 1, 2, 2, 1, 7}, {0, 0});
  const D3DXVECTOR3 origin(0.25f, 0.25f, -1);
  const D3DXVECTOR3 direction(0, 0, 1);
  // Set to TRUE to show that a refused call still resets the flag to FALSE.
  BOOL hit = TRUE;
  EXPECT_EQ(D3DXIntersect(mesh, &origin, &direction, &hit, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(hit, FALSE);
  std::vector<DWORD> adjacency(6);
  EXPECT_EQ(mesh->GenerateAdjacency(0.0f, adjacency.data()), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXIntersect(nullptr, &origin, &direction, &hit, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr),
            D3DERR_INVALIDCALL);
}

}  // namespace
