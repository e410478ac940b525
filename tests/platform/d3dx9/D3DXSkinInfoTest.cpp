// ID3DXSkinInfo: influences, names and offsets of bones, and skinning on the
// CPU against hand-computed vertices.

#include <cmath>
#include <vector>

#include <platform/d3dx9/D3DXSkinInfo.h>
#include <tests/platform/d3dx9/MathTestSupport.h>

namespace {

using math_test::expectNear;

// UpdateSkinnedMesh takes raw vertex pointers, so the member order must match kSkinFvf: position,
// normal, then one pair of texture coordinates, 32 bytes in all.
struct SkinVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  float u, v;
};

constexpr DWORD kSkinFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  return *D3DXMatrixTranslation(&m, x, y, z);
}

TEST(D3DXSkinInfo, SkinnedVerticesAreWeightedSumsOfTheirBones) {
  ID3DXSkinInfo* skin = nullptr;
  ASSERT_EQ(D3DXCreateSkinInfoFVF(3, kSkinFvf, 2, &skin), D3D_OK);
  // Vertex 0 follows bone 0, vertex 1 half each, vertex 2 no bone.
  const DWORD bone0[] = {0, 1}, bone1[] = {1};
  // Weights run parallel to the index arrays. Vertex 1 gets 0.5 from each bone, so its weights add
  // up to 1.
  const float weights0[] = {1.0f, 0.5f}, weights1[] = {0.5f};
  ASSERT_EQ(skin->SetBoneInfluence(0, 2, bone0, weights0), D3D_OK);
  ASSERT_EQ(skin->SetBoneInfluence(1, 1, bone1, weights1), D3D_OK);
  // Vertex 1 is listed by both bones, which makes the largest influence count 2.
  DWORD most = 0;
  skin->GetMaxVertexInfluences(&most);
  EXPECT_EQ(most, 2u);

  const std::vector<SkinVertex> bind = {{{1, 0, 0}, {0, 1, 0}, 0.25f, 0.5f},
                                        {{0, 2, 0}, {1, 0, 0}, 0.5f, 0.5f},
                                        {{3, 3, 3}, {0, 0, 1}, 1.0f, 1.0f}};
  // Bone 0 moves by (10, 0, 0); bone 1 turns 90 degrees about z, taking x
  // to y and y to -x.
  D3DXMATRIX bones[2] = {translation(10, 0, 0)};
  D3DXMatrixRotationZ(&bones[1], math_test::kPi / 2);
  std::vector<SkinVertex> drawn(3);
  // No separate matrices are passed for the normals, so the expected normals below follow from the
  // bone matrices alone.
  ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, bind.data(), drawn.data()), D3D_OK);

  expectNear(drawn[0].position, D3DXVECTOR3(11, 0, 0));
  expectNear(drawn[0].normal, D3DXVECTOR3(0, 1, 0));  // translation does not move normals
  // Half of (10, 2, 0) and half of (-2, 0, 0).
  expectNear(drawn[1].position, D3DXVECTOR3(4, 1, 0));
  // Half of (1, 0, 0) from bone 0 plus half of (0, 1, 0) from bone 1; the sum is not brought back
  // to unit length.
  expectNear(drawn[1].normal, D3DXVECTOR3(0.5f, 0.5f, 0));
  // A vertex without influences keeps its bind position instead of collapsing to the origin as an
  // empty sum would.
  expectNear(drawn[2].position, D3DXVECTOR3(3, 3, 3));
  EXPECT_FLOAT_EQ(drawn[1].u, 0.5f);
  EXPECT_FLOAT_EQ(drawn[0].u, 0.25f);
  skin->Release();
}

TEST(D3DXSkinInfo, BonesKeepNamesAndOffsets) {
  ID3DXSkinInfo* skin = nullptr;
  ASSERT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_XYZ, 2, &skin), D3D_OK);
  EXPECT_EQ(skin->GetNumBones(), 2u);
  // A bone that was never named gives null, not an empty string.
  EXPECT_EQ(skin->GetBoneName(0), nullptr);
  ASSERT_EQ(skin->SetBoneName(1, "hip"), D3D_OK);
  EXPECT_STREQ(skin->GetBoneName(1), "hip");
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  expectNear(*skin->GetBoneOffsetMatrix(0), identity);
  const D3DXMATRIX offset = translation(0, -1, 0);
  skin->SetBoneOffsetMatrix(0, &offset);
  expectNear(*skin->GetBoneOffsetMatrix(0), offset);
  // The skin has bones 0 and 1, so index 2 is the first one out of range.
  EXPECT_EQ(skin->GetBoneOffsetMatrix(2), nullptr);
  EXPECT_EQ(skin->GetFVF(), D3DFVF_XYZ);
  skin->Release();
}

TEST(D3DXSkinInfo, RefusesWhatWouldReachPastTheVertices) {
  ID3DXSkinInfo* skin = nullptr;
  ASSERT_EQ(D3DXCreateSkinInfoFVF(2, D3DFVF_XYZ, 1, &skin), D3D_OK);
  // With two vertices the valid indices are 0 and 1.
  const DWORD pastEnd[] = {2};
  const float weight[] = {1.0f};
  const float notFinite[] = {NAN};
  const DWORD first[] = {0};
  EXPECT_EQ(skin->SetBoneInfluence(0, 1, pastEnd, weight), D3DERR_INVALIDCALL);
  EXPECT_EQ(skin->SetBoneInfluence(0, 1, first, notFinite), D3DERR_INVALIDCALL);
  // The index and weight are valid here; only the bone number, one past the single bone, is wrong.
  EXPECT_EQ(skin->SetBoneInfluence(1, 1, first, weight), D3DERR_INVALIDCALL);
  // Refused calls must leave no partial influence behind.
  EXPECT_EQ(skin->GetNumBoneInfluences(0), 0u);
  skin->Release();

  ID3DXSkinInfo* none = nullptr;
  // Pretransformed positions and an excessive bone count are both refused, and the output pointer
  // stays null.
  EXPECT_EQ(D3DXCreateSkinInfoFVF(2, D3DFVF_XYZRHW, 1, &none), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateSkinInfoFVF(2, D3DFVF_XYZ, 1u << 20, &none), D3DERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
