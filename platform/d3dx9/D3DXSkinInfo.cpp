/*
 * Keeps, for each bone, a list of vertices with weights, a name and an offset matrix, and blends
 * vertices on the CPU from those lists. SetBoneInfluence checks vertex numbers and weights before
 * storing them, which lets GetMaxVertexInfluences and UpdateSkinnedMesh index by vertex without
 * checking again. The vertex count, format and number of bones are fixed at creation. The stored
 * offset matrices are only kept for the caller: skinning uses the matrices passed to it and never
 * reads them.
 */
#include "platform/d3dx9/D3DXSkinInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXMesh.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {
namespace skin_info {
namespace {

constexpr DWORD kSkinMaxBones = 1u << 16;
// The normal follows the position directly, at byte 12, because creation accepts only formats
// whose position is plain D3DFVF_XYZ, with no blend weights or rhw between them.
constexpr UINT kSkinNormalOffset = sizeof(D3DXVECTOR3);

// vertices and weights run in parallel: entry i of one belongs to entry i of the other, so both
// must be replaced together.
struct Bone {
  std::string name;
  // Tells a bone given an empty name from one never named; GetBoneName returns null only for the
  // latter.
  bool named = false;
  D3DXMATRIX offset{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<DWORD> vertices;
  std::vector<FLOAT> weights;
};

class SkinInfo final : public win32::ComObject<ID3DXSkinInfo> {
 public:
  SkinInfo(DWORD vertexCount, DWORD fvf, DWORD boneCount)
      : vertexCount_(vertexCount),
        fvf_(fvf),
        stride_(D3DXGetFVFVertexSize(fvf)),
        bones_(boneCount) {}

  HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices,
                           const FLOAT* weights) override;
  DWORD GetNumBoneInfluences(DWORD bone) override {
    return bone < bones_.size() ? static_cast<DWORD>(bones_[bone].vertices.size()) : 0;
  }
  // The caller's arrays need room for GetNumBoneInfluences entries, as no size is passed to check
  // against.
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override {
    if (bone >= bones_.size() || !vertices || !weights) {
      return D3DERR_INVALIDCALL;
    }
    std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
    std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
    return D3D_OK;
  }
  HRESULT GetMaxVertexInfluences(DWORD* maxInfluences) override;
  DWORD GetNumBones() override { return static_cast<DWORD>(bones_.size()); }
  HRESULT SetBoneName(DWORD bone, LPCSTR name) override {
    if (bone >= bones_.size() || !name) {
      return D3DERR_INVALIDCALL;
    }
    bones_[bone].name = name;
    bones_[bone].named = true;
    return D3D_OK;
  }
  LPCSTR GetBoneName(DWORD bone) override {
    // The pointer leads into the stored string, so the next SetBoneName for this bone may
    // invalidate it.
    return bone < bones_.size() && bones_[bone].named ? bones_[bone].name.c_str() : nullptr;
  }
  HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) override {
    if (bone >= bones_.size() || !offset) {
      return D3DERR_INVALIDCALL;
    }
    bones_[bone].offset = *offset;
    return D3D_OK;
  }
  D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override {
    // Points at the stored matrix itself, so writing through it changes the bone. It stays valid
    // as long as the skin, because bones_ is never resized after construction.
    return bone < bones_.size() ? &bones_[bone].offset : nullptr;
  }
  DWORD GetFVF() override { return fvf_; }
  HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms,
                            const D3DXMATRIX* boneInvTransposeTransforms, LPCVOID source,
                            LPVOID destination) override;

 private:
  ~SkinInfo() override = default;

  DWORD vertexCount_;
  DWORD fvf_;
  UINT stride_;
  std::vector<Bone> bones_;
};

HRESULT SkinInfo::SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices,
                                   const FLOAT* weights) {
  // A count of 0 may come with null arrays and clears the bone's influences.
  if (bone >= bones_.size() || (count > 0 && (!vertices || !weights))) {
    return D3DERR_INVALIDCALL;
  }
  // The whole input is checked before anything is stored, so a refused call leaves the bone's old
  // influences in place.
  for (DWORD i = 0; i < count; ++i) {
    if (vertices[i] >= vertexCount_ || !std::isfinite(weights[i])) {
      return D3DERR_INVALIDCALL;
    }
  }
  bones_[bone].vertices.assign(vertices, vertices + count);
  bones_[bone].weights.assign(weights, weights + count);
  return D3D_OK;
}

HRESULT SkinInfo::GetMaxVertexInfluences(DWORD* maxInfluences) {
  if (!maxInfluences) {
    return D3DERR_INVALIDCALL;
  }
  // Counts list entries per vertex over all bones; a vertex listed twice by one bone therefore
  // counts twice. With no vertices the answer is 0.
  std::vector<DWORD> perVertex(vertexCount_, 0);
  for (const Bone& bone : bones_) {
    for (DWORD vertex : bone.vertices) {
      ++perVertex[vertex];
    }
  }
  *maxInfluences = perVertex.empty() ? 0 : *std::max_element(perVertex.begin(), perVertex.end());
  return D3D_OK;
}

// Copies the whole source, sums the weighted transforms into separate arrays, then writes the sums
// over the copied positions and normals. boneTransforms must hold a matrix for each bone, which
// cannot be checked here.
HRESULT SkinInfo::UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms,
                                    const D3DXMATRIX* boneInvTransposeTransforms, LPCVOID source,
                                    LPVOID destination) {
  if (!boneTransforms || !source || !destination || source == destination) {
    return D3DERR_INVALIDCALL;
  }
  const auto* from = static_cast<const std::uint8_t*>(source);
  auto* to = static_cast<std::uint8_t*>(destination);
  const std::size_t bytes = std::size_t{vertexCount_} * stride_;
  // Carries over uninfluenced vertices and the fields after the normal, such as colours and
  // texture coordinates.
  std::memcpy(to, from, bytes);
  const bool hasNormal = (fvf_ & D3DFVF_NORMAL) != 0;
  std::vector<D3DXVECTOR3> positions(vertexCount_, D3DXVECTOR3(0, 0, 0));
  std::vector<D3DXVECTOR3> normals(hasNormal ? vertexCount_ : 0, D3DXVECTOR3(0, 0, 0));
  // Marks vertices that appear in some bone's list. The sum alone could not tell, since an
  // influenced vertex may rightly end at the origin.
  std::vector<bool> moved(vertexCount_, false);
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    const D3DXMATRIX& matrix = boneTransforms[b];
    const D3DXMATRIX& normalMatrix =
        boneInvTransposeTransforms ? boneInvTransposeTransforms[b] : matrix;
    for (std::size_t i = 0; i < bones_[b].vertices.size(); ++i) {
      const DWORD vertex = bones_[b].vertices[i];
      const FLOAT weight = bones_[b].weights[i];
      // Read from the source, not the destination, so each bone starts from the bind pose and the
      // order of bones does not make one build on another.
      const std::uint8_t* record = from + std::size_t{vertex} * stride_;
      D3DXVECTOR3 value, moved3;
      // Copied out because a byte buffer promises no alignment for floats.
      std::memcpy(&value, record, sizeof value);
      D3DXVec3TransformCoord(&moved3, &value, &matrix);
      // A vertex at x = 2, moved by 4 by one bone with weight 0.25 and left alone by another with
      // 0.75, gets 0.25 * 6 + 0.75 * 2 = 3. Weights adding up to 0.5 would instead pull it halfway
      // to the origin.
      positions[vertex] += moved3 * weight;
      if (hasNormal) {
        std::memcpy(&value, record + kSkinNormalOffset, sizeof value);
        // Ignores the matrix's translation, which must not affect a direction.
        D3DXVec3TransformNormal(&moved3, &value, &normalMatrix);
        normals[vertex] += moved3 * weight;
      }
      moved[vertex] = true;
    }
  }
  for (DWORD vertex = 0; vertex < vertexCount_; ++vertex) {
    if (!moved[vertex]) {
      continue;
    }
    std::uint8_t* record = to + std::size_t{vertex} * stride_;
    std::memcpy(record, &positions[vertex], sizeof(D3DXVECTOR3));
    if (hasNormal) {
      std::memcpy(record + kSkinNormalOffset, &normals[vertex], sizeof(D3DXVECTOR3));
    }
  }
  return D3D_OK;
}

}  // namespace
}  // namespace skin_info
}  // namespace platform::d3dx9

HRESULT D3DXCreateSkinInfoFVF(DWORD NumVertices, DWORD FVF, DWORD NumBones,
                              LPD3DXSKININFO* ppSkinInfo) {
  // A vertex size of 0 is refused as well, since the stride derived from it places every record.
  // On refusal the out pointer is not written.
  if (!ppSkinInfo || (FVF & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || D3DXGetFVFVertexSize(FVF) == 0 ||
      NumBones > platform::d3dx9::skin_info::kSkinMaxBones) {
    return D3DERR_INVALIDCALL;
  }
  *ppSkinInfo = new platform::d3dx9::skin_info::SkinInfo(NumVertices, FVF, NumBones);
  return D3D_OK;
}
