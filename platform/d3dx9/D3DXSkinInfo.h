#pragma once
// Direct3DX's skin: which bones move which vertices by how much, the bones'
// names and offset matrices, and skinning on the CPU.
//
//   ID3DXSkinInfo* skin = nullptr;
//   D3DXCreateSkinInfoFVF(vertexCount, D3DFVF_XYZ | D3DFVF_NORMAL, 2, &skin);
//   skin->SetBoneInfluence(0, count, vertices, weights);
//   // per frame: bone matrix = offset matrix * the bone frame's combined matrix
//   skin->UpdateSkinnedMesh(boneMatrices, nullptr, bindPoseVertices, drawnVertices);
//
// UpdateSkinnedMesh writes each vertex of the destination as the weighted
// sum of its bind-pose position transformed by each influencing bone
// (v' = sum of w * v * M); normals likewise through the bones' upper 3 x 3
// (or, when given, the inverse-transpose matrices), not normalised. The
// weights are used as they are set, without normalising. A vertex no bone
// influences, and everything after the normal, is copied unchanged.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>

class ID3DXSkinInfo : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0015, 0x0009, {'z', 'e', 'l', 'v', 'o', 's', 'k', 'n'}};

  // Replaces the bone's influences. D3DERR_INVALIDCALL for a bone past the
  // count, a vertex past the vertices or a weight that is not finite.
  virtual HRESULT SetBoneInfluence(DWORD Bone, DWORD numInfluences, const DWORD* vertices,
                                   const FLOAT* weights) = 0;
  // 0 for a bone past the count.
  virtual DWORD GetNumBoneInfluences(DWORD Bone) = 0;
  // Fills as many entries as GetNumBoneInfluences tells.
  virtual HRESULT GetBoneInfluence(DWORD Bone, DWORD* vertices, FLOAT* weights) = 0;
  // The largest number of bones influencing one vertex.
  virtual HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) = 0;
  virtual DWORD GetNumBones() = 0;
  // The name is copied.
  virtual HRESULT SetBoneName(DWORD Bone, LPCSTR pName) = 0;
  // Null for a bone past the count or without a name.
  virtual LPCSTR GetBoneName(DWORD Bone) = 0;
  virtual HRESULT SetBoneOffsetMatrix(DWORD Bone, const D3DXMATRIX* pBoneTransform) = 0;
  // Identity until set; null for a bone past the count.
  virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD Bone) = 0;
  virtual DWORD GetFVF() = 0;
  // pBoneTransforms: one matrix per bone, the offset matrix already applied.
  // pBoneInvTransposeTransforms may be null. The vertex arrays hold
  // the skin's vertex count in its format and must not overlap.
  virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms,
                                    const D3DXMATRIX* pBoneInvTransposeTransforms,
                                    LPCVOID pVerticesSrc, LPVOID pVerticesDst) = 0;
};
using LPD3DXSKININFO = ID3DXSkinInfo*;

constexpr IID IID_ID3DXSkinInfo = ID3DXSkinInfo::kIid;

// A skin of NumBones bones without influences over NumVertices vertices of
// the format FVF, which must have an untransformed position (D3DFVF_XYZ);
// at most 65536 bones.
// D3DERR_INVALIDCALL otherwise, or for a null out pointer.
HRESULT D3DXCreateSkinInfoFVF(DWORD NumVertices, DWORD FVF, DWORD NumBones,
                              LPD3DXSKININFO* ppSkinInfo);
