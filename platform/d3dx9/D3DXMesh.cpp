/*
 * Keeps a mesh in system memory as vectors for vertices, indices and face attributes, and checks
 * the arguments before building one. Locks hand out pointers straight into those vectors and are
 * counted per buffer; adjacency, optimising and drawing refuse to run while a count is above zero.
 * Work on the faces first widens the indices to DWORDs, so one path serves both index widths, and
 * narrows them again when storing. Optimising rebuilds the attribute table, which drawing prefers
 * over scanning the attributes.
 */
#include "platform/d3dx9/D3DXMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <platform/backend/PlatformLog.h>
#include <platform/d3d9/state/VertexDeclaration.h>
#include <platform/d3dx9/D3DXDeviceObject.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/d3dx9/MeshTopology.h>

namespace platform::d3dx9 {
namespace {

// OptimizeInplace rejects a call with a bit outside this set. Of these flags only COMPACT alters
// what it does; the sort by attribute happens for every accepted value, even 0.
constexpr DWORD kKnownOptimiseFlags = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT |
                                      D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER |
                                      D3DXMESHOPT_IGNOREVERTS | D3DXMESHOPT_DONOTSPLIT |
                                      D3DXMESHOPT_DEVICEINDEPENDENT;

// Only creation reports through here, hence the fixed prefix; the mesh's own methods fail with
// just a return code.
void logFailure(const std::string& what) {
  platform::backend::logLine("D3DXCreateMeshFVF: " + what);
}

// The number of faces is not stored: it is the length of attributes_, and indices_ holds three
// entries for each. vertexCount_ must match the vertices held in vertices_, so the two change
// together.
class Mesh final : public D3DXDeviceObject<ID3DXMesh> {
 public:
  Mesh(IDirect3DDevice9* device, DWORD faces, DWORD vertices, DWORD options, DWORD fvf, UINT stride)
      : D3DXDeviceObject(device),
        options_(options),
        fvf_(fvf),
        stride_(stride),
        vertices_(std::size_t{vertices} * stride),
        indices_(std::size_t{faces} * 3 * indexSize()),
        attributes_(faces, 0),
        vertexCount_(vertices) {}

  DWORD GetNumFaces() override { return static_cast<DWORD>(attributes_.size()); }
  DWORD GetNumVertices() override { return vertexCount_; }
  DWORD GetFVF() override { return fvf_; }
  DWORD GetNumBytesPerVertex() override { return stride_; }
  DWORD GetOptions() override { return options_; }

  HRESULT LockVertexBuffer(DWORD, LPVOID* data) override {
    return lock(vertexLocks_, vertices_.data(), data);
  }
  HRESULT UnlockVertexBuffer() override { return unlock(vertexLocks_); }
  HRESULT LockIndexBuffer(DWORD, LPVOID* data) override {
    return lock(indexLocks_, indices_.data(), data);
  }
  HRESULT UnlockIndexBuffer() override { return unlock(indexLocks_); }
  // Repeats lock() because a DWORD** cannot be passed as its LPVOID*.
  HRESULT LockAttributeBuffer(DWORD, DWORD** data) override {
    if (!data) {
      return D3DERR_INVALIDCALL;
    }
    ++attributeLocks_;
    *data = attributes_.data();
    return D3D_OK;
  }
  HRESULT UnlockAttributeBuffer() override { return unlock(attributeLocks_); }

  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;
  HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override;
  HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                          DWORD* faceRemap, LPD3DXBUFFER* vertexRemap) override;
  HRESULT DrawSubset(DWORD attribId) override;

 private:
  ~Mesh() override = default;

  UINT indexSize() const { return (options_ & D3DXMESH_32BIT) ? 4 : 2; }
  bool locked() const { return vertexLocks_ || indexLocks_ || attributeLocks_; }

  // Locks nest: each success adds one, and the buffer counts as locked until as many unlocks have
  // followed. A null data fails without counting, so that call must not be paired with an unlock.
  static HRESULT lock(int& locks, void* memory, LPVOID* data) {
    if (!data) {
      return D3DERR_INVALIDCALL;
    }
    ++locks;
    *data = memory;
    return D3D_OK;
  }
  static HRESULT unlock(int& locks) {
    // Keeps the count from going negative, which locked() would take for a held lock.
    if (locks == 0) {
      return D3DERR_INVALIDCALL;
    }
    --locks;
    return D3D_OK;
  }

  std::vector<DWORD> corners() const;
  void setCorners(const std::vector<DWORD>& corners);
  std::vector<D3DXVECTOR3> positions() const;
  bool cornersInRange(const std::vector<DWORD>& corners) const;
  void keepVertices(const std::vector<DWORD>& order);
  HRESULT drawFaces(DWORD faceStart, DWORD faceCount);

  // indexSize() reads options_ while indices_ is being sized, so options_ must stay declared
  // before it. vertexCount_ is initialised after vertices_, which is why the constructor sizes
  // that from its parameter.
  const DWORD options_;
  const DWORD fvf_;
  const UINT stride_;
  std::vector<std::byte> vertices_;
  std::vector<std::byte> indices_;
  std::vector<DWORD> attributes_;
  std::vector<D3DXATTRIBUTERANGE> table_;
  DWORD vertexCount_;
  int vertexLocks_ = 0;
  int indexLocks_ = 0;
  int attributeLocks_ = 0;
};

std::vector<DWORD> Mesh::corners() const {
  std::vector<DWORD> out(attributes_.size() * 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (indexSize() == 4) {
      std::memcpy(&out[i], indices_.data() + i * 4, 4);
    } else {
      // Going through a WORD leaves the upper half of the DWORD zero.
      WORD index = 0;
      std::memcpy(&index, indices_.data() + i * 2, 2);
      out[i] = index;
    }
  }
  return out;
}

void Mesh::setCorners(const std::vector<DWORD>& corners) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (indexSize() == 4) {
      std::memcpy(indices_.data() + i * 4, &corners[i], 4);
    } else {
      // The cast loses nothing: creation limits a 16-bit mesh to 0x10000 vertices, so the highest
      // valid index is 65535.
      const auto index = static_cast<WORD>(corners[i]);
      std::memcpy(indices_.data() + i * 2, &index, 2);
    }
  }
}

// A flexible vertex format puts the position first, so x, y and z are the first 12 bytes of each
// stride.
std::vector<D3DXVECTOR3> Mesh::positions() const {
  std::vector<D3DXVECTOR3> out(vertexCount_);
  for (DWORD v = 0; v < vertexCount_; ++v) {
    std::memcpy(&out[v], vertices_.data() + std::size_t{v} * stride_, sizeof(D3DXVECTOR3));
  }
  return out;
}

// A lock lets the program write any index, so callers check here before corners address vertices
// or remap arrays.
bool Mesh::cornersInRange(const std::vector<DWORD>& corners) const {
  return std::all_of(corners.begin(), corners.end(),
                     [&](DWORD vertex) { return vertex < vertexCount_; });
}

HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) {
  if (table) {
    // The caller's array must have room for the whole table, as its size is not passed in for
    // checking.
    std::copy(table_.begin(), table_.end(), table);
  }
  if (size) {
    *size = static_cast<DWORD>(table_.size());
  }
  return D3D_OK;
}

HRESULT Mesh::SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) {
  // A null table with size 0 is accepted and empties the table, which sends DrawSubset back to
  // scanning attributes_.
  if (!table && size) {
    return D3DERR_INVALIDCALL;
  }
  for (DWORD i = 0; i < size; ++i) {
    const D3DXATTRIBUTERANGE& range = table[i];
    // The sums are 64-bit: FaceStart 0xFFFFFFFF with FaceCount 2 would wrap to 1 in 32 bits and
    // pass. Nothing is assigned until every range has passed, so a rejected call keeps the old
    // table.
    if (std::uint64_t{range.FaceStart} + range.FaceCount > attributes_.size() ||
        std::uint64_t{range.VertexStart} + range.VertexCount > vertexCount_) {
      return D3DERR_INVALIDCALL;
    }
  }
  table_.assign(table, table + size);
  return D3D_OK;
}

HRESULT Mesh::GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) {
  const std::vector<DWORD> faceCorners = corners();
  // The epsilon test is written as a negation so that NaN fails too.
  if (!adjacency || locked() || !(epsilon >= 0.0f) || !cornersInRange(faceCorners)) {
    return D3DERR_INVALIDCALL;
  }
  const std::vector<DWORD> found = faceAdjacency(faceCorners, positions(), epsilon);
  std::copy(found.begin(), found.end(), adjacency);
  return D3D_OK;
}

// order gives the old index for each new vertex: {2, 0} keeps two vertices, old 2 as new 0 and old
// 0 as new 1. Replacing the vector ends the life of pointers from earlier locks, so no lock may be
// held.
void Mesh::keepVertices(const std::vector<DWORD>& order) {
  std::vector<std::byte> kept(order.size() * stride_);
  for (std::size_t v = 0; v < order.size(); ++v) {
    std::memcpy(kept.data() + v * stride_, vertices_.data() + std::size_t{order[v]} * stride_,
                stride_);
  }
  vertices_ = std::move(kept);
  vertexCount_ = static_cast<DWORD>(order.size());
}

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                              DWORD* faceRemap, LPD3DXBUFFER* vertexRemap) {
  std::vector<DWORD> faceCorners = corners();
  // Refusals come before the first change, so a rejected call leaves the mesh as it was.
  if ((flags & ~kKnownOptimiseFlags) || locked() || !cornersInRange(faceCorners)) {
    return D3DERR_INVALIDCALL;
  }
  const std::vector<DWORD> faceOrder = facesByAttribute(attributes_);
  std::vector<DWORD> sortedCorners(faceCorners.size());
  std::vector<DWORD> sortedAttributes(attributes_.size());
  for (std::size_t face = 0; face < faceOrder.size(); ++face) {
    // faceOrder gives the old face for each new one. Attributes {1, 0, 1} give the order {1, 0,
    // 2}, so new face 0 takes old corners 3 to 5.
    std::copy_n(faceCorners.begin() + faceOrder[face] * 3, 3, sortedCorners.begin() + face * 3);
    sortedAttributes[face] = attributes_[faceOrder[face]];
  }
  // Without COMPACT the vertices stay in place and vertexRemap reports this identity.
  std::vector<DWORD> vertexOrder(vertexCount_);
  for (DWORD v = 0; v < vertexCount_; ++v) {
    vertexOrder[v] = v;
  }
  if (flags & D3DXMESHOPT_COMPACT) {
    vertexOrder = verticesByFirstUse(sortedCorners);
    // vertexOrder maps new to old, but corners need the inverse. First use in the order {5, 2, 7}
    // gives newVertex[5] = 0, newVertex[2] = 1 and newVertex[7] = 2. Dropped vertices keep the
    // filler 0, which no corner looks up.
    std::vector<DWORD> newVertex(vertexCount_, 0);
    for (DWORD v = 0; v < vertexOrder.size(); ++v) {
      newVertex[vertexOrder[v]] = v;
    }
    for (DWORD& vertex : sortedCorners) {
      vertex = newVertex[vertex];
    }
    keepVertices(vertexOrder);
  }
  if (adjacencyOut) {
    const std::vector<DWORD> before =
        adjacencyIn ? std::vector<DWORD>(adjacencyIn, adjacencyIn + faceCorners.size())
                    : faceAdjacency(faceCorners, positions(), 0.0f);
    const std::vector<DWORD> after = remapAdjacency(before, faceOrder);
    std::copy(after.begin(), after.end(), adjacencyOut);
  }
  setCorners(sortedCorners);
  attributes_ = std::move(sortedAttributes);
  // Ranges describe the new layout, so they come from the renumbered corners and the sorted
  // attributes, which by now have moved into attributes_.
  table_ = attributeRanges(sortedCorners, attributes_);
  if (faceRemap) {
    std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
  }
  if (vertexRemap) {
    *vertexRemap = makeBuffer(vertexOrder.data(), vertexOrder.size() * sizeof(DWORD));
  }
  return D3D_OK;
}

// The vertices are passed whole and only the index pointer advances: face 10 of a 16-bit mesh
// starts at byte 10 * 3 * 2 = 60. The device keeps the mesh's vertex format afterwards.
HRESULT Mesh::drawFaces(DWORD faceStart, DWORD faceCount) {
  device_->SetFVF(fvf_);
  return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount_, faceCount,
                                         indices_.data() + std::size_t{faceStart} * 3 * indexSize(),
                                         indexSize() == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         vertices_.data(), stride_);
}

HRESULT Mesh::DrawSubset(DWORD attribId) {
  if (locked()) {
    return D3DERR_INVALIDCALL;
  }
  HRESULT result = D3D_OK;
  // Once filled, the table decides alone: attributes rewritten through a lock do not change what
  // is drawn until the table is rebuilt or emptied.
  if (!table_.empty()) {
    for (const D3DXATTRIBUTERANGE& range : table_) {
      // After a failed draw the remaining ranges are skipped and that error is returned.
      if (range.AttribId == attribId && range.FaceCount && SUCCEEDED(result)) {
        result = drawFaces(range.FaceStart, range.FaceCount);
      }
    }
    return result;
  }
  // Each run of matching faces becomes one draw call. With attributes {0, 1, 1, 0} and attribId 1,
  // face 0 is stepped over, faces 1 and 2 are drawn together, and face 3 is stepped over.
  for (DWORD face = 0; face < attributes_.size() && SUCCEEDED(result);) {
    DWORD end = face;
    while (end < attributes_.size() && attributes_[end] == attribId) {
      ++end;
    }
    if (end > face) {
      result = drawFaces(face, end - face);
    }
    // Where the face did not match, end has not moved; the + 1 is what lets the loop finish.
    face = std::max(end, face + 1);
  }
  return result;
}

}  // namespace
}  // namespace platform::d3dx9

UINT D3DXGetFVFVertexSize(DWORD FVF) {
  std::vector<D3DVERTEXELEMENT9> elements;
  if (!platform::d3d9::elementsFromFvf(FVF, elements)) {
    return 0;
  }
  UINT size = 0;
  // Taking the furthest end makes the order of the elements irrelevant: a position at 0 with 12
  // bytes and a colour at 12 with 4 give 16.
  for (const D3DVERTEXELEMENT9& element : elements) {
    size = std::max<UINT>(size, element.Offset + platform::d3d9::declTypeSize(element.Type));
  }
  return size;
}

HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                          IDirect3DDevice9* pD3DDevice, LPD3DXMESH* ppMesh) {
  using platform::d3dx9::logFailure;
  if (!pD3DDevice || !ppMesh) {
    logFailure("no device or no place for the mesh");
    return D3DERR_INVALIDCALL;
  }
  *ppMesh = nullptr;
  // From here on a refused call leaves *ppMesh null.
  if (NumFaces == 0 || NumVertices == 0) {
    logFailure("a mesh needs faces and vertices (" + std::to_string(NumFaces) + " faces, " +
               std::to_string(NumVertices) + " vertices)");
    return D3DERR_INVALIDCALL;
  }
  // 16-bit indices run from 0 to 65535, so exactly 0x10000 vertices still pass.
  if (!(Options & D3DXMESH_32BIT) && NumVertices > 0x10000) {
    logFailure(std::to_string(NumVertices) + " vertices are more than 16-bit indices reach");
    return D3DERR_INVALIDCALL;
  }
  const UINT stride = D3DXGetFVFVertexSize(FVF);
  if ((FVF & D3DFVF_POSITION_MASK) == 0 || stride == 0) {
    logFailure("the vertex format has no position");
    return D3DERR_INVALIDCALL;
  }
  // Beyond this the buffers' sizes would not fit their counts.
  constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
  // 12 is three indices of 4 bytes, applied to 16-bit meshes as well. It caps the faces at
  // 357913941, so three times a face number still fits a DWORD.
  if (std::uint64_t{NumVertices} * stride > kMaxBytes || std::uint64_t{NumFaces} * 12 > kMaxBytes) {
    logFailure("absurd size (" + std::to_string(NumFaces) + " faces, " +
               std::to_string(NumVertices) + " vertices)");
    return D3DERR_INVALIDCALL;
  }
  *ppMesh = new platform::d3dx9::Mesh(pD3DDevice, NumFaces, NumVertices, Options, FVF, stride);
  return D3D_OK;
}
