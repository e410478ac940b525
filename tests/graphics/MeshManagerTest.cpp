// The device's mesh registry: the shapes made in code, static and animated
// meshes read from glTF files (placement, handedness, winding, materials,
// skins and animations, base colour textures), and broken files refused with
// a log line.

#include <cmath>
#include <string>
#include <vector>

#include <graphics/AniMesh.h>
#include <graphics/GltfTextureContext.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <graphics/Texture2D.h>
#include <tests/graphics/DeviceFixture.h>
#include <tests/graphics/GltfTestFiles.h>

namespace {

using graphics_test::GltfFile;

// Feeds the device's mesh registry with small glTF documents put together in memory and reads the
// results back through Direct3D. SetUp starts the device and fetches the registry, load hands it a
// document under a name, and the tests then ask for that name as a static or an animated mesh.
// faceCorners and frontOf turn a picking mesh into corners and facing directions, so that winding
// and mirroring can be checked by sign. The texture tests call loadGltf themselves, because they
// also pass a texture context.
class MeshManagerTest : public graphics_test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use d3d
    // and meshes without checking them again.
    ASSERT_TRUE(start());
    meshes = d3d->getMeshManager();
    ASSERT_NE(meshes, nullptr);
  }

  // The text goes in as bytes with its exact length, so a cut or empty document arrives just as it
  // is. False means the registry refused the file. No texture context is passed here.
  bool load(const std::wstring& name, const std::string& text) {
    return meshes->loadGltf(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                            d3d->getDevice());
  }

  // Each face's corners, read from the picking mesh.
  static std::vector<D3DXVECTOR3> faceCorners(ID3DXMesh* mesh) {
    std::vector<D3DXVECTOR3> corners;
    void* vertices = nullptr;
    void* indices = nullptr;
    mesh->LockVertexBuffer(0, &vertices);
    mesh->LockIndexBuffer(0, &indices);
    // The mesh's options tell how wide its indices are. Read at the wrong width, the 16-bit
    // indices 0 and 1 would become one index 65536 and point far outside the vertices.
    const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
    for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i) {
      const DWORD index = wide ? static_cast<DWORD*>(indices)[i] : static_cast<WORD*>(indices)[i];
      // The positions are copied out while the buffers are locked, because the pointers are not
      // valid after the unlock. The cast needs a picking mesh whose vertices are laid out as
      // MeshVertex.
      corners.push_back(reinterpret_cast<Zelvo::MeshVertex*>(vertices)[index].position);
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return corners;
  }

  // The direction a face's front looks to: Direct3D's front faces show
  // their corners clockwise, so in left-handed space (b - a) x (c - a).
  static D3DXVECTOR3 frontOf(const D3DXVECTOR3* corner) {
    // For corners (0,0,0), (0,1,0), (1,0,0), ab is (0,1,0) and ac is (1,0,0), which gives
    // (0,0,-1): clockwise for a viewer at negative z, and facing that viewer. The result is not
    // normalised, so callers use its direction or sign, not its length.
    D3DXVECTOR3 front, ab = corner[1] - corner[0], ac = corner[2] - corner[0];
    return *D3DXVec3Cross(&front, &ab, &ac);
  }

  // Borrowed from the device and fetched anew in SetUp; the fixture does not release it.
  Zelvo::MeshManager* meshes = nullptr;
};

TEST_F(MeshManagerTest, BuiltInShapesAreThereByNameAndFaceOutwards) {
  EXPECT_EQ(meshes->getMesh(L"KUGEL_MESH"), nullptr);  // nothing until asked
  meshes->createBuiltInMeshes(d3d->getDevice());
  // The second call must add nothing: the count below stays at five.
  meshes->createBuiltInMeshes(d3d->getDevice());
  EXPECT_EQ(meshes->getMeshes().size(), 5u);
  for (const wchar_t* name :
       {L"KUGEL_MESH", L"EBENE_MESH", L"PFEIL_X_MESH", L"PFEIL_Y_MESH", L"PFEIL_Z_MESH"}) {
    const Zelvo::Mesh* mesh = meshes->getMesh(name);
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_EQ(mesh->m_numSubsets, 1u);
    EXPECT_EQ(mesh->m_vertexStride, 32u);
    EXPECT_NE(mesh->m_vertexBuffer, nullptr);
    EXPECT_NE(mesh->m_indexBuffer, nullptr);
    EXPECT_NE(mesh->m_vertexDeclaration, nullptr);
  }
  // Names are matched with their case.
  EXPECT_EQ(meshes->getMesh(L"kugel_mesh"), nullptr);

  const Zelvo::Mesh* sphere = meshes->getMesh(L"KUGEL_MESH");
  EXPECT_NEAR(sphere->m_bounds.boxMax.y, 1.0f, 1e-5f);
  // The sphere around the vertices' mean holds them all.
  EXPECT_GE(sphere->m_bounds.sphereRadius, 1.0f);
  // A vertex mean that lies d away from the centre of a unit sphere needs a radius of at most 1 +
  // d, so a little more than 1 is expected, but not much.
  EXPECT_LT(sphere->m_bounds.sphereRadius, 1.05f);
  const std::vector<D3DXVECTOR3> corners = faceCorners(sphere->m_pickMesh.get());
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    // The sphere lies around the origin, so a face's centre, taken as a vector, also points
    // outwards. A front along it has a positive dot product. A face without area has a zero front
    // and fails as well, so slivers at the poles are caught too.
    const D3DXVECTOR3 centre = (corners[i] + corners[i + 1] + corners[i + 2]) / 3.0f;
    const D3DXVECTOR3 front = frontOf(&corners[i]);
    ASSERT_GT(D3DXVec3Dot(&front, &centre), 0.0f) << "face " << i / 3;
  }
  const D3DXVECTOR3 origin(0, 0, -5), ahead(0, 0, 1);
  BOOL hit = FALSE;
  float distance = 0;
  // From z = -5 the unit sphere's near side at z = -1 is 4 away. The tolerance leaves room for
  // flat faces, which lie slightly inside the true sphere.
  D3DXIntersect(sphere->m_pickMesh.get(), &origin, &ahead, &hit, nullptr, nullptr, nullptr,
                &distance, nullptr, nullptr);
  EXPECT_TRUE(hit);
  EXPECT_NEAR(distance, 4.0f, 0.05f);

  const std::vector<D3DXVECTOR3> plane =
      faceCorners(meshes->getMesh(L"EBENE_MESH")->m_pickMesh.get());
  // The first face stands for the plane: its front must look up.
  EXPECT_GT(frontOf(&plane[0]).y, 0.0f);
}

TEST_F(MeshManagerTest, StaticModelsArePlacedMirroredAndTurnedToFaceTheSameWay) {
  GltfFile file;
  // A right-handed triangle facing +z, moved 2 along z, and one red material.
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int indices = file.shorts({0, 1, 2}, "SCALAR");
  ASSERT_TRUE(
      load(L"dreieck", file.text(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" +
                                 std::to_string(positions) + R"(}, "indices": )" +
                                 std::to_string(indices) + R"(, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1], "roughnessFactor": 1}}],
      "nodes": [{"mesh": 0, "translation": [0, 0, 2]}], "scenes": [{"nodes": [0]}], "scene": 0)")));

  const Zelvo::Mesh* mesh = meshes->getMesh(L"dreieck");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->m_numSubsets, 1u);
  ASSERT_EQ(mesh->m_materials.size(), 1u);
  EXPECT_FLOAT_EQ(mesh->m_materials[0].material.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(mesh->m_materials[0].material.Diffuse.g, 0.0f);
  // z is mirrored: the triangle lies at z = -2 and faces -z, towards a
  // camera at z = -10 looking along +z, as it faced one at z = +10.
  EXPECT_FLOAT_EQ(mesh->m_bounds.boxMin.z, -2.0f);
  EXPECT_FLOAT_EQ(mesh->m_bounds.boxMax.z, -2.0f);
  EXPECT_FLOAT_EQ(mesh->m_bounds.boxMax.x, 1.0f);
  const std::vector<D3DXVECTOR3> corners = faceCorners(mesh->m_pickMesh.get());
  // With the file's corner order kept, the mirrored triangle would give (1,0,0) x (0,1,0) =
  // (0,0,1) and face away from the camera. Mirroring one axis swaps clockwise and
  // counter-clockwise, so the order has to be turned as well to get a negative z.
  EXPECT_LT(frontOf(corners.data()).z, 0.0f);
  // The ray at (0.2, 0.2) passes well inside the triangle, whose slanted edge is x + y = 1, and
  // meets it after 8 units, from z = -10 to z = -2.
  const D3DXVECTOR3 origin(0.2f, 0.2f, -10), ahead(0, 0, 1);
  BOOL hit = FALSE;
  float distance = 0;
  D3DXIntersect(mesh->m_pickMesh.get(), &origin, &ahead, &hit, nullptr, nullptr, nullptr, &distance,
                nullptr, nullptr);
  EXPECT_TRUE(hit);
  EXPECT_FLOAT_EQ(distance, 8.0f);
  // Without skins or animations the model is registered as a static mesh, not as an animated one.
  EXPECT_EQ(meshes->getAniMesh(L"dreieck"), nullptr);
}

TEST_F(MeshManagerTest, SkinnedModelsAnimateTheirBonesAndSkinTheirVertices) {
  GltfFile file;
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 2, 0}, "VEC3");
  // Four joint numbers for each of the three vertices: the first vertex hangs on joint 0, the
  // other two on joint 1. The weights below give the first number the full weight, so the zeros
  // after it do not count.
  const int joints = file.shorts({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  const int weights = file.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  // Joint 0 at the origin; joint 1 ("knee") one up in its bind pose.
  const int binds = file.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                                 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                                "MAT4");
  const int times = file.floats({0, 1}, "SCALAR");
  // The knee travels from its bind height 1 to height 3 within one second, so halfway through it
  // stands at height 2.
  const int moves = file.floats({0, 1, 0, 0, 3, 0}, "VEC3");
  const auto n = [](int i) { return std::to_string(i); };
  ASSERT_TRUE(load(
      L"winker",
      file.text(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" + n(positions) +
                R"(, "JOINTS_0": )" + n(joints) + R"(, "WEIGHTS_0": )" + n(weights) + R"(}}]}],
      "skins": [{"joints": [0, 1], "inverseBindMatrices": )" +
                n(binds) + R"(}],
      "nodes": [{"name": "hip", "children": [1]}, {"name": "knee", "translation": [0, 1, 0]},
                {"name": "body", "mesh": 0, "skin": 0}],
      "animations": [{"name": "wave", "samplers": [{"input": )" +
                n(times) + R"(, "output": )" + n(moves) +
                R"(}], "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]}],
      "scenes": [{"nodes": [0, 2]}])")));

  Zelvo::AniMesh* mesh = meshes->getAniMesh(L"winker");
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->m_animcontroller, nullptr);
  EXPECT_EQ(mesh->m_boneMatrices.size(), 2u);
  ID3DXAnimationSet* wave = nullptr;
  // The controller hands the set out with a reference of its own, which the Release below gives
  // back.
  ASSERT_EQ(mesh->m_animcontroller->GetTrackAnimationSet(0, &wave), D3D_OK);
  ASSERT_NE(wave, nullptr);
  EXPECT_STREQ(wave->GetName(), "wave");
  EXPECT_DOUBLE_EQ(wave->GetPeriod(), 1.0);
  wave->Release();

  ID3DXAnimationController* own = nullptr;
  ID3DXAnimationController* shared = mesh->m_animcontroller.get();
  // A clone has its own time and tracks but writes to the same frames as the controller it came
  // from. That lets several users of one mesh play it at different times, as long as each one
  // advances its clone just before it uses the frames.
  ASSERT_EQ(shared->CloneAnimationController(
                shared->GetMaxNumAnimationOutputs(), shared->GetMaxNumAnimationSets(),
                shared->GetMaxNumTracks(), shared->GetMaxNumEvents(), &own),
            D3D_OK);
  // Advancing writes the local matrices of the frames. They stay there after the clone is
  // released, and updateFrameMatrices has to run afterwards, since it builds the combined matrices
  // from them.
  own->AdvanceTime(0.5, nullptr);  // the knee is 2 up now
  own->Release();
  mesh->updateFrameMatrices(nullptr, nullptr);

  auto* body =
      static_cast<Zelvo::MeshContainer*>(D3DXFrameFind(mesh->m_rootFrame, "body")->pMeshContainer);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->pSkinInfo, nullptr);
  ASSERT_NE(body->sourceMesh, nullptr);
  // One pointer per bone, to the matrix of the frame that moves it. The loop below reads through
  // these pointers, so it sees the pose that updateFrameMatrices has just left.
  ASSERT_EQ(body->boneMatrixPointers.size(), 2u);
  EXPECT_STREQ(body->pSkinInfo->GetBoneName(1), "knee");
  for (std::size_t bone = 0; bone < 2; ++bone) {
    // The offset comes first: it takes a vertex from the mesh's space into the bone's, and the
    // frame's matrix then takes it to the pose. For the knee, (0,2,0) becomes (0,1,0) by the
    // offset and (0,3,0) by the frame at height 2.
    D3DXMatrixMultiply(&mesh->m_boneMatrices[bone], &body->boneOffsetMatrices[bone],
                       body->boneMatrixPointers[bone]);
  }
  void* source = nullptr;
  void* drawn = nullptr;
  // The bind pose is read from sourceMesh and the skinned vertices go to the mesh that is drawn.
  // Keeping them apart lets each pose start from the bind pose instead of piling up on the last
  // one.
  body->sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
  body->MeshData.pMesh->LockVertexBuffer(0, &drawn);
  ASSERT_EQ(body->pSkinInfo->UpdateSkinnedMesh(mesh->m_boneMatrices.data(), nullptr, source, drawn),
            D3D_OK);
  // The knee moved one up from its bind pose: its vertices follow, the
  // hip's stay. (The mesh may hold the vertices in another order.)
  const auto* bind = static_cast<const Zelvo::MeshVertex*>(source);
  const auto* posed = static_cast<const Zelvo::MeshVertex*>(drawn);
  for (int i = 0; i < 3; ++i) {
    // The vertex at the origin is the one bound to the hip, so it can be told by its position
    // whatever the order, and it gets no lift.
    const D3DXVECTOR3 lift(0, bind[i].position == D3DXVECTOR3(0, 0, 0) ? 0.0f : 1.0f, 0);
    const D3DXVECTOR3 expected = bind[i].position + lift;
    EXPECT_NEAR(posed[i].position.x, expected.x, 1e-5f);
    EXPECT_NEAR(posed[i].position.y, expected.y, 1e-5f);
    EXPECT_NEAR(posed[i].position.z, expected.z, 1e-5f);
  }
  body->MeshData.pMesh->UnlockVertexBuffer();
  body->sourceMesh->UnlockVertexBuffer();
}

TEST_F(MeshManagerTest, LongListsOfSiblingFramesAreWalkedWithoutDeepCalls) {
  GltfFile file;
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int times = file.floats({0, 1}, "SCALAR");
  const int moves = file.floats({0, 0, 0, 5, 0, 0}, "VEC3");
  // A walk that called itself for each sibling would go 100000 calls deep and could run out of
  // stack.
  constexpr int kSiblings = 100000;
  std::string children, nodes;
  for (int i = 1; i <= kSiblings; ++i) {
    // The root is node 0, so its children are nodes 1 to 100000. Each one is an empty object in
    // the node list, with a comma in front because it follows the root.
    children += (i > 1 ? "," : "") + std::to_string(i);
    nodes += ",{}";
  }
  const auto n = [](int i) { return std::to_string(i); };
  ASSERT_TRUE(
      load(L"reihe", file.text(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" +
                               n(positions) + R"(}}]}],
      "nodes": [{"name": "row", "mesh": 0, "children": [)" +
                               children + "]}" + nodes + R"(],
      "animations": [{"samplers": [{"input": )" +
                               n(times) + R"(, "output": )" + n(moves) +
                               R"(}], "channels": [{"sampler": 0, "target": {"node": )" +
                               n(kSiblings) + R"(, "path": "translation"}}]}])")));
  Zelvo::AniMesh* mesh = meshes->getAniMesh(L"reihe");
  ASSERT_NE(mesh, nullptr);
  // The animation moves the last child, so the pose can be right only if the walk gets past all
  // the siblings before it.
  mesh->m_animcontroller->AdvanceTime(0.5, nullptr);
  mesh->updateFrameMatrices(nullptr, nullptr);
  // A node without a name is found as "node" and its index, here node100000.
  const auto* last = static_cast<const Zelvo::MeshFrame*>(
      D3DXFrameFind(mesh->m_rootFrame, ("node" + n(kSiblings)).c_str()));
  ASSERT_NE(last, nullptr);
  // _41 is the shift along x. Half of the way from 0 to 5 is 2.5, and the root adds nothing to it.
  EXPECT_FLOAT_EQ(last->combinedTransformationMatrix._41, 2.5f);
}

TEST_F(MeshManagerTest, BrokenFilesAreLoggedAndLeaveNoMesh) {
  GltfFile file;
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int farIndex = file.shorts({0, 1, 5}, "SCALAR");
  // The two raw accessors follow farIndex directly and are named below as farIndex + 1 and
  // farIndex + 2, so no accessor may be added between them. A billion vectors of twelve bytes
  // would take 12 GB, a size that does not fit into 32 bits.
  file.rawAccessor(
      R"({"bufferView": 0, "componentType": 5126, "count": 1000000000, "type": "VEC3"})");
  file.rawAccessor(R"({"bufferView": 9, "componentType": 5126, "count": 3, "type": "VEC3"})");
  // A negative index accessor leaves the indices out. The node text comes last and is not closed,
  // so a case can append further members to it, as the loop case does with its scenes.
  const auto triangle = [&](int position, int indices, const std::string& nodes) {
    return R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" + std::to_string(position) +
           "}" + (indices >= 0 ? R"(, "indices": )" + std::to_string(indices) : std::string()) +
           R"(}]}], "nodes": )" + nodes;
  };
  const std::string good = file.text(triangle(positions, -1, R"([{"mesh": 0}])"));
  struct Case {
    const wchar_t* name;
    std::string text;
    // A piece of the log line the case must leave. The log is read as a whole, so a piece should
    // fit its own case and no other.
    const char* logged;
  } cases[] = {
      {L"cut", good.substr(0, good.size() / 2), "cut: "},
      {L"farindex", file.text(triangle(positions, farIndex, R"([{"mesh": 0}])")),
       "index 5 is past the 3 vertices"},
      {L"nobuffer", file.text(triangle(positions, -1, R"([{"mesh": 0}])"), "missing.bin"),
       "nobuffer: "},
      {L"huge", file.text(triangle(farIndex + 1, -1, R"([{"mesh": 0}])")), "elements"},
      {L"noview", file.text(triangle(farIndex + 2, -1, R"([{"mesh": 0}])")), "no buffer view"},
      {L"loop",
       file.text(triangle(positions, -1,
                          R"([{"mesh": 0, "children": [0]}], "scenes": [{"nodes": [0]}])")),
       "reached twice"},
      {L"nomesh", file.text(triangle(positions, -1, R"([{"mesh": 4}])")), "missing mesh"},
      {L"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_FALSE(load(c.name, c.text));
    // A refused file must not leave a half-built entry under its name.
    EXPECT_EQ(meshes->getMesh(c.name), nullptr);
    EXPECT_NE(meshLog().find(c.logged), std::string::npos) << meshLog();
  }
  EXPECT_TRUE(meshes->getMeshes().empty());
  // The registry still takes a sound file after all the refusals, the same text that the first
  // case had cut in half.
  EXPECT_TRUE(load(L"good", good));
}

TEST_F(MeshManagerTest, BaseColourTexturesArriveOrAreLoggedAndLeftOut) {
  // The last texel is half transparent, so the averaging below is checked for alpha as well as for
  // the colours.
  const std::vector<D3DCOLOR> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  GltfFile file;
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int uvs = file.floats({0, 0, 1, 0, 0, 1}, "VEC2");
  const int png = file.view(graphics_test::twoByTwoPng(texels));
  const int garbage = file.view({1, 2, 3, 4, 5, 6, 7, 8});
  // The model has a single texture, number 0, so any other number asks for one that is not there.
  const auto model = [&](int texture, const std::string& image) {
    return R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" +
           std::to_string(positions) + R"(, "TEXCOORD_0": )" + std::to_string(uvs) +
           R"(}, "material": 0}]}], "nodes": [{"mesh": 0}], "materials": [{"pbrMetallicRoughness": )"
           R"({"baseColorTexture": {"index": )" +
           std::to_string(texture) + R"(}}}], "textures": [{"source": 0}], "images": [)" + image +
           "]";
  };
  const std::string embedded =
      R"({"bufferView": )" + std::to_string(png) + R"(, "mimeType": "image/png"})";
  struct Case {
    const wchar_t* name;
    std::string file;
    const char* logged;  // null: the texture arrives
  } cases[] = {
      {L"eingebettet", file.glb(model(0, embedded)), nullptr},
      {L"fernindex", file.glb(model(3, embedded)), "fernindex: texture 3: the model has no such"},
      {L"kaputt",
       file.glb(model(
           0, R"({"bufferView": )" + std::to_string(garbage) + R"(, "mimeType": "image/png"})")),
       "kaputt: texture 0: the image does not decode - no texture"},
      {L"fehlt", file.text(model(0, R"({"uri": "fehlt.png"})")),
       "the image file \"fehlt.png\" is missing"},
      {L"draussen", file.text(model(0, R"({"uri": "../draussen.png"})")),
       "lies outside the mesh folder"},
  };
  // The folder that image file names are looked up in. A name that climbs out of it with ".." is
  // refused.
  const Zelvo::GltfTextureContext textures{d3d->getTextureContext(), L"data\\meshes"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file.begin(), c.file.begin() + 4));
    // The load succeeds in all the cases: a texture that cannot be had costs the model that
    // texture, not the mesh.
    ASSERT_TRUE(meshes->loadGltf(c.name, reinterpret_cast<const std::uint8_t*>(c.file.data()),
                                 c.file.size(), d3d->getDevice(), &textures))
        << meshLog();
    Zelvo::Mesh* mesh = meshes->getMesh(c.name);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->m_materials.size(), 1u);
    Zelvo::Texture2D* diffuse = mesh->m_materials[0].diffuse.get();
    if (c.logged) {
      EXPECT_EQ(diffuse, nullptr);
      EXPECT_NE(meshLog().find(c.logged), std::string::npos) << meshLog();
      continue;
    }
    ASSERT_NE(diffuse, nullptr);
    for (unsigned int i = 0; i < 4; ++i) {
      D3DXCOLOR colour;
      // i runs row by row: texel 2 is at column 0 of row 1.
      ASSERT_TRUE(diffuse->readPixel(colour, i % 2, i / 2));
      EXPECT_EQ(static_cast<D3DCOLOR>(colour), texels[i]) << i;
    }
    // Its mip chain: the one texel below is the mean of the four.
    ASSERT_EQ(diffuse->getD3DTexture2D()->GetLevelCount(), 2u);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(diffuse->lockRect(1, locked, RECT{0, 0, 1, 1}, D3DLOCK_READONLY));
    // Copied before the unlock, which ends the life of pBits.
    const D3DCOLOR mean = *static_cast<const D3DCOLOR*>(locked.pBits);
    diffuse->unlockRect(1);
    // One colour channel at a time. Blue sums to 0 + 0 + 255 + 255 = 510, a mean of 127.5, so 127
    // and 128 both pass; alpha gives 893 / 4 = 223.25, so only 223 does.
    for (int shift = 0; shift < 32; shift += 8) {
      int sum = 0;
      for (D3DCOLOR texel : texels) {
        sum += static_cast<int>((texel >> shift) & 0xFFu);
      }
      EXPECT_NEAR(static_cast<int>((mean >> shift) & 0xFFu), sum / 4.0, 0.5) << "bits " << shift;
    }
  }
  // An animated model hands the texture out with its container's material.
  const int times = file.floats({0, 1}, "SCALAR");
  const int moves = file.floats({0, 0, 0, 1, 0, 0}, "VEC3");
  const std::string animated = file.glb(
      model(0, embedded) + R"(, "animations": [{"samplers": [{"input": )" + std::to_string(times) +
      R"(, "output": )" + std::to_string(moves) +
      R"(}], "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}])");
  // The same model with one animated node is now registered as an animated mesh, and its texture
  // is reached through the frame's container.
  ASSERT_TRUE(meshes->loadGltf(L"bewegt", reinterpret_cast<const std::uint8_t*>(animated.data()),
                               animated.size(), d3d->getDevice(), &textures));
  const Zelvo::AniMesh* moving = meshes->getAniMesh(L"bewegt");
  ASSERT_NE(moving, nullptr);
  const auto* node =
      static_cast<const Zelvo::MeshFrame*>(D3DXFrameFind(moving->m_rootFrame, "node0"));
  ASSERT_NE(node, nullptr);
  const auto* container = static_cast<const Zelvo::MeshContainer*>(node->pMeshContainer);
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->materialTextures.size(), 1u);
  EXPECT_NE(container->materialTextures[0].diffuse, nullptr);
}

// The normal texture is the bump map, the metallic-roughness texture the
// reflection texture; a texture two of them name is made once, one that a
// material does not name stays empty.
TEST_F(MeshManagerTest, NormalAndMetallicTexturesBecomeBumpAndReflectionTextures) {
  GltfFile file;
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int png = file.view(graphics_test::twoByTwoPng({0xFF8080FF, 0xFF8080FF, 0xFF8080FF, 0}));
  // Both textures use the one image, so two different texture objects show that sharing goes by
  // the glTF texture, not by its image.
  const auto model = [&](const std::string& material) {
    return R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" +
           std::to_string(positions) +
           R"(}, "material": 0}]}], "nodes": [{"mesh": 0}], "materials": [)" + material +
           R"(], "textures": [{"source": 0}, {"source": 0}], "images": [{"bufferView": )" +
           std::to_string(png) + R"(, "mimeType": "image/png"}])";
  };
  const Zelvo::GltfTextureContext textures{d3d->getTextureContext(), L"data\\meshes"};
  // Hides the fixture's load, which passes no texture context. A missing mesh gives an empty
  // material, so the checks that follow fail instead of reading through a null pointer.
  const auto load = [&](const wchar_t* name, const std::string& material) {
    const std::string glb = file.glb(model(material));
    EXPECT_TRUE(meshes->loadGltf(name, reinterpret_cast<const std::uint8_t*>(glb.data()),
                                 glb.size(), d3d->getDevice(), &textures))
        << meshLog();
    Zelvo::Mesh* mesh = meshes->getMesh(name);
    return mesh ? mesh->m_materials.at(0) : Zelvo::MeshMaterial{};
  };
  // The normal and the metallic-roughness texture both name texture 1, the base colour names
  // texture 0.
  const Zelvo::MeshMaterial all = load(
      L"alle", R"({"normalTexture": {"index": 1}, "pbrMetallicRoughness": {"baseColorTexture": )"
               R"({"index": 0}, "metallicRoughnessTexture": {"index": 1}}})");
  ASSERT_NE(all.diffuse, nullptr);
  ASSERT_NE(all.bump, nullptr);
  EXPECT_NE(all.bump.get(), all.diffuse.get()) << "another glTF texture";
  EXPECT_EQ(all.reflection.get(), all.bump.get()) << "the same glTF texture, made once";
  const Zelvo::MeshMaterial bumpOnly = load(L"relief", R"({"normalTexture": {"index": 0}})");
  EXPECT_EQ(bumpOnly.diffuse, nullptr);
  EXPECT_NE(bumpOnly.bump, nullptr);
  EXPECT_EQ(bumpOnly.reflection, nullptr);
}

}  // namespace
