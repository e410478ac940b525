// Drawing the trees: the static buffer of numbered tree copies, the
// gathering of the visible cells' records, the instanced draws
// of at most m_maxShaderInstances of them each, the far-distance test per cell, the visible box and
// the debug boxes.

#include <algorithm>
#include <cstring>
#include <string>

#include <core/Angles.h>
#include <core/GlobalLogger.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektEffectParameters.h>
#include <scene/objects/ObjektHost.h>
#include <terrain/trees/BaumObjekt.h>
#include <terrain/trees/BaumRecord.h>
#include <terrain/trees/BaumVertex.h>
#include <terrain/trees/CellFrustum.h>

namespace Zelvo {

namespace {

// Two quads, front and back, of four vertices each; their four triangles give the 12 indices below
// and the 4 primitives per slice that drawTrees asks for, so these numbers change together.
constexpr std::uint32_t kSliceVertices = 8;
constexpr std::uint32_t kSliceIndices = 12;

// Stream 0 follows BaumVertex (three float3, 36 bytes) and stream 1 follows BaumRecord (float4 at
// 0, 16 and 32, 48 bytes). The structs' static_asserts check only their sizes, so a field moved
// there has to be moved here by hand.
const D3DVERTEXELEMENT9 kBaumVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {1, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END()};

// The callers pass their own __LINE__; the function name in the text is fixed, so the line and the
// call tell the failed steps apart.
void logBaumBufferFailure(int line, const wchar_t* call) {
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {std::wstring(L" "), L"Zelvo::BaumObjekt::createBuffer", L" Line: ",
           std::to_wstring(line), L" ", call, L" failed!"});
}

// The eight vertices of slice j of tree copy i: a unit quad standing on
// y = 0 facing +z and its back-facing twin 0.02 behind it, turned about
// the vertical by j / slices of half a turn.
void baumSliceVertices(std::uint32_t i, std::uint32_t j, std::uint32_t slices, BaumVertex* out) {
  const auto copy = static_cast<float>(i);
  // The texture's v is 1 at the foot and 0 at the top, because Direct3D counts texture rows
  // downwards.
  const BaumVertex quad[kSliceVertices] = {
      {{-0.5f, 0.0f, 0.01f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, copy}},
      {{0.5f, 0.0f, 0.01f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, copy}},
      {{-0.5f, 1.0f, 0.01f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, copy}},
      {{0.5f, 1.0f, 0.01f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, copy}},
      {{-0.5f, 0.0f, -0.01f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, copy}},
      {{0.5f, 0.0f, -0.01f}, {0.0f, 0.0f, -1.0f}, {1.0f, 1.0f, copy}},
      {{-0.5f, 1.0f, -0.01f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, copy}},
      {{0.5f, 1.0f, -0.01f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, copy}}};
  // Two slices stand at 0 and 90 degrees, three at 0, 60 and 120. Half a turn is enough, since a
  // quad turned by 180 degrees lies in its own plane again. slices must not be 0.
  const float degrees = static_cast<float>(j) / static_cast<float>(slices) * 180.0f;
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, degrees * kRadiansPerDegree);
  for (std::uint32_t k = 0; k < kSliceVertices; ++k) {
    out[k] = quad[k];
    D3DXVECTOR3 position(quad[k].position[0], quad[k].position[1], quad[k].position[2]);
    D3DXVECTOR3 normal(quad[k].normal[0], quad[k].normal[1], quad[k].normal[2]);
    D3DXVec3TransformCoord(&position, &position, &turn);
    D3DXVec3TransformNormal(&normal, &normal, &turn);
    out[k].position[0] = position.x;
    out[k].position[1] = position.y;
    out[k].position[2] = position.z;
    out[k].normal[0] = normal.x;
    out[k].normal[1] = normal.y;
    out[k].normal[2] = normal.z;
  }
}

}  // namespace

// All or nothing: the && chain stops at the first helper that fails and everything made so far is
// released, so m_buffersReady means that the declaration and all three buffers exist. The sizes
// come from m_anzSlices and m_positionen, so the trees must be placed first, and after a new
// placement onLostDevice has to clear the flag before new sizes are taken up.
void BaumObjekt::createBuffer() {
  if (m_buffersReady) {
    return;
  }
  onLostDevice();
  IDirect3DDevice9* device = getContext().device.getDevice();
  // Leaving here keeps m_buffersReady false, so render draws nothing and a later call tries again.
  if (!device ||
      FAILED(device->CreateVertexDeclaration(kBaumVertexElements, m_declaration.out()))) {
    return;
  }
  m_buffersReady =
      fillVertexBuffer(*device) && fillIndexBuffer(*device) && createRecordBuffer(*device);
  if (!m_buffersReady) {
    onLostDevice();
  }
}

// Builds the copies in memory first and then writes them in one go. With 75 copies of 2 slices
// that is 1200 vertices or 43,200 bytes.
bool BaumObjekt::fillVertexBuffer(IDirect3DDevice9& device) {
  const std::uint32_t slices = m_maxShaderInstances * m_anzSlices;
  std::vector<BaumVertex> vertices(static_cast<std::size_t>(slices) * kSliceVertices);
  for (std::uint32_t i = 0; i < m_maxShaderInstances; ++i) {
    for (std::uint32_t j = 0; j < m_anzSlices; ++j) {
      // Copy by copy, slice by slice: with 2 slices, slice 1 of copy 1 starts at vertex (1 * 2 +
      // 1) * 8 = 24. Copy 0 must come first, because drawTrees reads the start of the buffer.
      baumSliceVertices(i, j, m_anzSlices, &vertices[(i * m_anzSlices + j) * kSliceVertices]);
    }
  }
  const auto bytes = static_cast<UINT>(vertices.size() * sizeof(BaumVertex));
  if (FAILED(
          device.CreateVertexBuffer(bytes, 0, 0, D3DPOOL_DEFAULT, m_vertexbuffer.out(), nullptr))) {
    logBaumBufferFailure(__LINE__,
                         L"d3d.getDevice()->CreateVertexBuffer(m_maxShaderInstances * "
                         L"m_anzSlices*4*2 * sizeof(BaumVertex),0,0,D3DPOOL_DEFAULT,&m_"
                         L"vertexbuffer,NULL)");
    return false;
  }
  void* locked = nullptr;
  if (FAILED(m_vertexbuffer->Lock(0, bytes, &locked, 0)) || !locked) {
    logBaumBufferFailure(__LINE__, L"m_vertexbuffer->Lock");
    return false;
  }
  std::memcpy(locked, vertices.data(), bytes);
  m_vertexbuffer->Unlock();
  return true;
}

bool BaumObjekt::fillIndexBuffer(IDirect3DDevice9& device) {
  const std::uint32_t slices = m_maxShaderInstances * m_anzSlices;
  std::vector<std::uint32_t> indices;
  indices.reserve(static_cast<std::size_t>(slices) * kSliceIndices);
  for (std::uint32_t s = 0; s < slices; ++s) {
    const std::uint32_t m = s * kSliceVertices;
    // The second quad's triangles run the opposite way round to the first's, so with back-face
    // culling on, each side of a slice shows just one of the two. Slice 1 has m = 8 and begins
    // with the triangle 8, 9, 10.
    for (std::uint32_t k : {0u, 1u, 2u, 1u, 3u, 2u, 4u, 6u, 5u, 5u, 6u, 7u}) {
      indices.push_back(m + k);
    }
  }
  const auto bytes = static_cast<UINT>(indices.size() * sizeof(std::uint32_t));
  if (FAILED(device.CreateIndexBuffer(bytes, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                      m_indexbuffer.out(), nullptr))) {
    logBaumBufferFailure(
        __LINE__,
        L"d3d.getDevice()->CreateIndexBuffer(m_maxShaderInstances * sizeof(INT) "
        L"* m_anzSlices*6*2,0,D3DFMT_INDEX32,D3DPOOL_DEFAULT,&m_indexbuffer,NULL)");
    return false;
  }
  void* locked = nullptr;
  if (FAILED(m_indexbuffer->Lock(0, bytes, &locked, 0)) || !locked) {
    logBaumBufferFailure(__LINE__, L"m_indexbuffer->Lock");
    return false;
  }
  std::memcpy(locked, indices.data(), bytes);
  m_indexbuffer->Unlock();
  return true;
}

// Sized for the case that every tree is visible, so fillRecords never needs to grow it: 90,000
// trees take 4,320,000 bytes. At least one record is asked for, as Direct3D refuses a buffer of
// length 0. The dynamic usage is what permits the discarding lock in fillRecords.
bool BaumObjekt::createRecordBuffer(IDirect3DDevice9& device) {
  const std::size_t trees = std::max<std::size_t>(1, m_positionen.size());
  const auto bytes = static_cast<UINT>(trees * sizeof(BaumRecord));
  if (FAILED(device.CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                       D3DPOOL_DEFAULT, recordbuffer_.out(), nullptr))) {
    logBaumBufferFailure(__LINE__, L"the record buffer's CreateVertexBuffer");
    return false;
  }
  return true;
}

// Must run before the device is reset: Direct3D 9 refuses a reset while resources of the default
// pool are alive. The trees and cells stay, so createBuffer can rebuild everything from them.
void BaumObjekt::onLostDevice() {
  recordbuffer_.reset();
  m_vertexbuffer.reset();
  m_indexbuffer.reset();
  m_declaration.reset();
  m_buffersReady = false;
}

// Relies on onLostDevice having cleared m_buffersReady; otherwise createBuffer returns at once.
void BaumObjekt::onResetDevice() {
  createBuffer();
}

void BaumObjekt::render(Camera* camera) {
  if (!getEffect() || !getEffect()->getD3DXEffect() || !m_built || !m_buffersReady || !camera ||
      !getContext().device.getDevice()) {
    return;
  }
  IDirect3DDevice9& device = *getContext().device.getDevice();
  ID3DXEffect& effect = *getEffect()->getD3DXEffect();
  // Comes before fillRecords, which reads the count and the three arrays set here.
  gatherVisibleTrees(*camera);
  setDrawParameters(effect, *camera);
  // lastDeclaration is shared by the objects to spare repeated calls; it holds only while whoever
  // sets another declaration updates it too.
  if (BaseObjekt::lastDeclaration != m_declaration.get()) {
    device.SetVertexDeclaration(m_declaration.get());
    BaseObjekt::lastDeclaration = m_declaration.get();
  }
  device.SetStreamSource(0, m_vertexbuffer.get(), 0, sizeof(BaumVertex));
  device.SetIndices(m_indexbuffer.get());
  // Parameters changed while an effect pass is active reach the device only through this call, so
  // it stands after setDrawParameters and before the draws.
  effect.CommitChanges();
  if (fillRecords()) {
    drawTrees(device);
  }
}

// Writes into the three arrays without a bounds check, so each must already have room for every
// tree in the cells. The index runs on across cells: if the last cell holds 5 trees and the one
// before it 3, they fill records 0 to 4 and 5 to 7.
std::uint32_t BaumObjekt::gatherVisibleTrees(const Camera& camera) {
  const CellFrustum frustum(camera);
  std::uint32_t record = 0;
  // On the calling thread, the cells from the last to the first: copying
  // 90,000 records takes a fraction of a millisecond, less than waking
  // other threads and sharing the count with them costs.
  for (auto c = m_zellen.rbegin(); c != m_zellen.rend(); ++c) {
    const BaumZelle& cell = **c;
    // The near flag counts only while the far distance is on, so flags left from earlier do no
    // harm once it is off.
    if ((isFarDistEnabled() && !cell.near) || !frustum.touches(cell.box)) {
      continue;
    }
    for (auto tree = cell.trees.rbegin(); tree != cell.trees.rend(); ++tree, ++record) {
      // The fourth components carry the rotation here and the type index in the next array;
      // baumRecord unpacks them from exactly these places.
      m_positionen[record] = {tree->position.x, tree->position.y, tree->position.z, tree->rotation};
      m_scales[record] = {tree->size.x, tree->size.y, tree->size.z, tree->typeIndex};
      m_wind[record] = {tree->wind.x, tree->wind.y, tree->wind.phase, tree->wind.amplitude};
    }
  }
  m_anzVisible = record;
  return m_anzVisible;
}

void BaumObjekt::setDrawParameters(ID3DXEffect& effect, const Camera& camera) const {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The trees' positions go into the records as they are, so the world matrix is the identity and
  // the view matrix alone serves as world-view.
  effect.SetMatrix("g_World", &identity);
  effect.SetMatrix("g_WorldView", &camera.getViewMatrix());
  effect.SetMatrixTranspose("g_WorldTransposeInv", &identity);
  effect.SetMatrix("g_WorldViewProjection", &camera.getViewProjectionMatrix());
  effect.SetFloat("g_Shadow", m_shadow);
  effect.SetFloat("g_Bump", 0.0f);
  effect.SetFloat("g_time", m_time);
  setObjektFading(effect, *this);
  effect.SetValue("g_CameraPosWorld", &getEyePosition(), sizeof(D3DXVECTOR3));
  effect.SetBool("g_scale", m_fadeScale);
  effect.SetBool("g_blend", m_fadeBlend);
  effect.SetValue("g_MaskColor", getMaskColor(), sizeof(float) * 4);
  static const char* const kTextures[kBoundTypes] = {"g_Textur0", "g_Textur1", "g_Textur2",
                                                     "g_Textur3"};
  // Slots without a type or texture are set to null, so no texture set earlier stays in the
  // effect. Types from the fifth on get no slot.
  for (std::size_t t = 0; t < kBoundTypes; ++t) {
    Texture2D* texture = t < m_baumTypen.size() ? m_baumTypen[t].texture : nullptr;
    effect.SetTexture(kTextures[t], texture ? texture->getD3DBaseTexture() : nullptr);
  }
}

bool BaumObjekt::fillRecords() {
  // A lock of size 0 would mean the whole buffer to Direct3D, so an empty view leaves before it.
  if (m_anzVisible == 0) {
    return false;
  }
  void* locked = nullptr;
  // Discarding hands out fresh memory while the device may still read the last records. The old
  // contents are lost, so every record up to m_anzVisible is written anew.
  if (FAILED(recordbuffer_->Lock(0, static_cast<UINT>(m_anzVisible * sizeof(BaumRecord)), &locked,
                                 D3DLOCK_DISCARD)) ||
      !locked) {
    logBaumBufferFailure(__LINE__, L"m_recordbuffer->Lock");
    return false;
  }
  auto* records = static_cast<BaumRecord*>(locked);
  for (std::uint32_t i = 0; i < m_anzVisible; ++i) {
    // The rotation has to be in radians here. A rotation of 0 gives the turn (1, 0), and an
    // amplitude of 2 with time + phase at a quarter of a full turn gives a sway of 2.
    records[i] = baumRecord(m_positionen[i], m_scales[i], m_wind[i], m_time);
  }
  recordbuffer_->Unlock();
  return true;
}

// One instanced draw per m_maxShaderInstances visible trees, each reading
// its own stretch of the records.
void BaumObjekt::drawTrees(IDirect3DDevice9& device) const {
  // Stream 1 moves on by one record per instance, while stream 0 repeats the indexed copy count
  // times.
  device.SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
  // 200 visible trees with a limit of 75 give draws of 75, 75 and 50, starting at bytes 0, 3600
  // and 7200 of the records. The limit must be above 0, or start would not advance.
  for (std::uint32_t start = 0; start < m_anzVisible; start += m_maxShaderInstances) {
    const std::uint32_t count = std::min(m_maxShaderInstances, m_anzVisible - start);
    device.SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
    device.SetStreamSource(1, recordbuffer_.get(), start * sizeof(BaumRecord), sizeof(BaumRecord));
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_anzSlices * kSliceVertices, 0,
                                m_anzSlices * 4);
  }
  // Stream frequencies are device state; without setting them back, later draws of other objects
  // would be instanced too.
  device.SetStreamSourceFreq(0, 1);
  device.SetStreamSourceFreq(1, 1);
}

void BaumObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  SceneObjekt::updateCameraDistance(camera, eyeOverride);
  // With an eye override the cells keep the marks of the last ordinary call.
  if (!eyeOverride && camera && isFarDistEnabled()) {
    const D3DXVECTOR3 eye = getEyePosition();
    // Compared as squares to save the root: with a far end of 500, a corner 300 and 400 away along
    // two axes is exactly 500 off and does not count as near.
    const float reach = getFarDist()[3] * getFarDist()[3];
    for (auto c = m_zellen.rbegin(); c != m_zellen.rend(); ++c) {
      BaumZelle& cell = **c;
      cell.near = false;
      for (const D3DXVECTOR3& corner : cell.box.getCorners()) {
        const D3DXVECTOR3 away = corner - eye;
        if (D3DXVec3LengthSq(&away) < reach) {
          cell.near = true;
          break;
        }
      }
    }
  }
  // Comes after the base call to replace its verdict on the whole object, as distance is judged
  // per cell.
  setWithinFarDist(true);
}

// The answer points to a member that the next call with a camera overwrites, so copy the box to
// keep it. Only the frustum is asked, not the near flag, so the box can take in cells that
// gatherVisibleTrees leaves out.
const AABB* BaumObjekt::getBoundingBox(const Camera* camera) {
  if (!camera) {
    return &getStoredBoundingBox();
  }
  bool any = false;
  for (auto cell = m_zellen.rbegin(); cell != m_zellen.rend(); ++cell) {
    if (camera->isBoundingBoxInFrustum((*cell)->box) == 0) {
      continue;
    }
    if (any) {
      m_visibleBox.merge((*cell)->box);
    } else {
      // The first box is assigned, not merged, so nothing of the previous call's box remains.
      m_visibleBox = (*cell)->box;
      any = true;
    }
  }
  if (!any) {
    D3DXVECTOR3 eye;
    camera->getEyePosition(eye);
    m_visibleBox = AABB(eye, eye);
  }
  return &m_visibleBox;
}

void BaumObjekt::drawBoundingBox(std::uint32_t colour, bool solid) {
  ObjektHost& host = getContext().host;
  for (auto cell = m_zellen.rbegin(); cell != m_zellen.rend(); ++cell) {
    host.drawBoundingBox((*cell)->box, colour, solid);
  }
  host.drawBoundingBox(getStoredBoundingBox(), colour, solid);
}

}  // namespace Zelvo
