/*
 * Draws any number of boxes through one set of device buffers: the index buffers are filled once
 * when the buffers are made, and the corners are rewritten for each box. ready_ ties the two
 * halves together, as it is set only when every buffer exists and is filled, and draw returns
 * early without it.
 */
#include "scene/editor/BoxDrawer.h"

#include <cstring>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

namespace {

// Direct3D 9 allows the discarding locks used below only on dynamic buffers, and dynamic buffers
// cannot live in the managed pool.
constexpr DWORD kBoxDrawerUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

// The byte count is the size of the object itself, 36 * 4 = 144 for the triangles, so Indices must
// be a std::array and not a container that points to its data.
template <class Indices>
bool boxDrawerFill(IDirect3DIndexBuffer9* buffer, const Indices& indices) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    return false;
  }
  std::memcpy(data, indices.data(), sizeof(indices));
  buffer->Unlock();
  return true;
}

template <class Indices>
bool boxDrawerIndexBuffer(IDirect3DDevice9* device, const Indices& indices,
                          IDirect3DIndexBuffer9** out) {
  return SUCCEEDED(device->CreateIndexBuffer(sizeof(indices), kBoxDrawerUsage, D3DFMT_INDEX32,
                                             D3DPOOL_DEFAULT, out, nullptr));
}

}  // namespace

// Each face takes two triangles; the first pair is the face at min.z.
const std::array<std::uint32_t, 36> BoxDrawer::kTriangleIndices = {
    0, 1, 3, 1, 2, 3, 0, 3, 7, 0, 7, 4, 7, 3, 2, 7, 2, 6,
    5, 6, 1, 6, 2, 1, 0, 4, 1, 1, 4, 5, 4, 7, 6, 4, 6, 5};

// The ring at min.z, the ring at max.z, then the four edges joining them.
const std::array<std::uint32_t, 24> BoxDrawer::kLineIndices = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6,
                                                               6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};

void BoxDrawer::onResetDevice(IDirect3DDevice9* device) {
  if (ready_ || !device) {
    return;
  }
  // All three go, the line indices too: a failed earlier attempt may have
  // left them.
  onLostDevice();
  ready_ = createBuffers(device);
}

bool BoxDrawer::createBuffers(IDirect3DDevice9* device) {
  // The chain stops at the first failure, so no fill meets a buffer that was not made. The vertex
  // buffer stays unfilled until draw writes it.
  return SUCCEEDED(device->CreateVertexBuffer(sizeof(vertices_), kBoxDrawerUsage, kBoxFVF,
                                              D3DPOOL_DEFAULT, vertexBuffer_.out(), nullptr)) &&
         boxDrawerIndexBuffer(device, kTriangleIndices, triangleIndices_.out()) &&
         boxDrawerFill(triangleIndices_.get(), kTriangleIndices) &&
         boxDrawerIndexBuffer(device, kLineIndices, lineIndices_.out()) &&
         boxDrawerFill(lineIndices_.get(), kLineIndices);
}

// Direct3D 9 refuses to reset a device while default-pool resources are alive, so this has to run
// before the reset.
void BoxDrawer::onLostDevice() {
  vertexBuffer_.reset();
  triangleIndices_.reset();
  lineIndices_.reset();
  ready_ = false;
}

void BoxDrawer::draw(IDirect3DDevice9* device, const AABB& box, D3DCOLOR colour, bool solid) {
  if (!ready_ || !device) {
    return;
  }
  const D3DXVECTOR3& lo = box.min;
  const D3DXVECTOR3& hi = box.max;
  vertices_ = {{{lo.x, lo.y, lo.z, colour},
                {hi.x, lo.y, lo.z, colour},
                {hi.x, hi.y, lo.z, colour},
                {lo.x, hi.y, lo.z, colour},
                {lo.x, lo.y, hi.z, colour},
                {hi.x, lo.y, hi.z, colour},
                {hi.x, hi.y, hi.z, colour},
                {lo.x, hi.y, hi.z, colour}}};
  void* data = nullptr;
  // Discarding gives fresh memory, so a box drawn from this buffer a moment ago keeps its corners.
  if (FAILED(vertexBuffer_->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    return;
  }
  std::memcpy(data, vertices_.data(), sizeof(vertices_));
  vertexBuffer_->Unlock();

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetTexture(0, nullptr);
  // The corners are already world coordinates, so no world transform may act on them.
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetFVF(kBoxFVF);
  device->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(BoxVertex));
  device->SetIndices(triangleIndices_.get());
  // Wireframe here means that there is nothing to restore: a solid box leaves the value alone and
  // is drawn in the fill mode already set.
  DWORD fillMode = D3DFILL_WIREFRAME;
  if (!solid) {
    device->GetRenderState(D3DRS_FILLMODE, &fillMode);
    if (fillMode != D3DFILL_WIREFRAME) {
      device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    }
  }
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
  if (fillMode != D3DFILL_WIREFRAME) {
    device->SetRenderState(D3DRS_FILLMODE, fillMode);
  }
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

}  // namespace Zelvo
