/*
 * Turns each draw call into finished vertices at once and leaves the device work to End. draw2D
 * and draw3D transform the corners on the CPU and append to separate queues; drawBatch then sets
 * up device and effect, drawList cuts a queue into runs, and flush copies each run into the vertex
 * buffer and draws it. ringPosition_ carries on from run to run and from batch to batch, and
 * onResetDevice starts it over with the new buffers. Begin succeeds only once init has led to both
 * buffers being made.
 */
#include "graphics/Sprite.h"

#include <algorithm>
#include <cstring>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/SpriteTransform.h>
#include <platform/d3dx9/D3DXSprite.h>

namespace Zelvo {
namespace {

constexpr UINT kQuadBytes = 4 * sizeof(SpriteVertex);
constexpr UINT kVertexBufferBytes = Sprite::kRingQuads * kQuadBytes;
// The ring holds 4 * 16384 = 65536 vertices, the most that WORD indices can address; a larger
// kRingQuads would make fillIndices wrap.
constexpr UINT kIndexBufferBytes = Sprite::kRingQuads * 6 * sizeof(WORD);
static_assert(kVertexBufferBytes == 0x300000 && kIndexBufferBytes == 0x30000);

// The position in this array is the slot number: flush binds a run's texture t to entry t, and the
// vertices name the same t.
constexpr const char* kTextureParameters[] = {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3"};

bool has(DWORD flags, DWORD wanted) {
  return (flags & wanted) == wanted;
}

// The alpha test needs both flags; SPRITE_ALPHATEST without D3DXSPRITE_ALPHABLEND falls through to
// the plain technique.
const char* technique3D(DWORD flags) {
  if (has(flags, D3DXSPRITE_ALPHABLEND | SPRITE_ALPHATEST)) {
    return "Render3DAlphaTest";
  }
  return has(flags, D3DXSPRITE_ALPHABLEND) ? "Render3DAlpha" : "Render3D";
}

// Either sort flag is enough, but back to front together with SPRITE_ALPHATEST turns sorting off,
// even without alpha blending. Front to back alone is still sorted under the alpha test.
bool sorts(DWORD flags) {
  const DWORD sortFlags = D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT;
  return (flags & sortFlags) != 0 &&
         !has(flags, D3DXSPRITE_SORT_DEPTH_BACKTOFRONT | SPRITE_ALPHATEST);
}

// The slot `texture` has among the run's textures, or -1.
int slotIn(const IDirect3DTexture9* const* textures, BYTE used, const IDirect3DTexture9* texture) {
  const auto* end = textures + used;
  const auto* found = std::find(textures, end, texture);
  return found == end ? -1 : static_cast<int>(found - textures);
}

}  // namespace

Sprite::Sprite(D3DInterface& device) : device_(device) {}

Sprite::~Sprite() {
  releaseBuffers();
}

bool Sprite::init() {
  // A second start of the device runs init again: one connection each, and
  // no buffer of the old device kept.
  releaseBuffers();
  device_.followLossAndReset(this);
  device_.deviceCreated.disconnect(this);
  // A batch left open is abandoned: its End draws nothing, and the next Begin clears the queues.
  begun_ = false;
  if (device_.isDeviceCreated()) {
    onResetDevice();
  } else {
    device_.deviceCreated.connect(this, &Sprite::onResetDevice);
  }
  return true;
}

void Sprite::releaseBuffers() {
  vertexBuffer_.reset();
  indexBuffer_.reset();
}

// begun_ and the queues stay as they are; an End before the reset finds no vertex buffer and skips
// the drawing.
void Sprite::onLostDevice() {
  releaseBuffers();
}

// Also the slot for deviceCreated, so first creation and reset take the same path.
void Sprite::onResetDevice() {
  ringPosition_ = 0;
  // A reset that failed is announced as well; the next attempt announces
  // the loss first, so holding the buffers meanwhile costs nothing.
  releaseBuffers();
  IDirect3DDevice9* device = device_.getDevice();
  if (!device) {
    return;
  }
  // The buffer must be dynamic because flush locks it with D3DLOCK_NOOVERWRITE, which is only
  // valid for dynamic buffers. The index buffer is filled once and needs no such usage.
  if (FAILED(device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                        0, D3DPOOL_DEFAULT, vertexBuffer_.out(), nullptr))) {
    vertexBuffer_ = nullptr;
    return;
  }
  if (FAILED(device->CreateIndexBuffer(kIndexBufferBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                       D3DPOOL_DEFAULT, indexBuffer_.out(), nullptr))) {
    indexBuffer_ = nullptr;
    return;
  }
  fillIndices();
}

// Quad q is the triangles (4q, 4q+1, 4q+2) and (4q+1, 4q+3, 4q+2).
void Sprite::fillIndices() {
  void* data = nullptr;
  if (FAILED(indexBuffer_->Lock(0, kIndexBufferBytes, &data, 0))) {
    return;
  }
  auto* index = static_cast<WORD*>(data);
  for (UINT q = 0; q < kRingQuads; ++q) {
    // The last quad, 16383, starts at 65532 and ends at index 65535, just within a WORD. Quad 1
    // gets 4, 5, 6, 5, 7, 6: both triangles share the edge from top right to bottom left.
    const auto first = static_cast<WORD>(4 * q);
    const WORD quad[6] = {first,
                          static_cast<WORD>(first + 1),
                          static_cast<WORD>(first + 2),
                          static_cast<WORD>(first + 1),
                          static_cast<WORD>(first + 3),
                          static_cast<WORD>(first + 2)};
    std::memcpy(index + 6 * q, quad, sizeof quad);
  }
  indexBuffer_->Unlock();
}

bool Sprite::Begin(const DWORD& flags, Effect* effect) {
  // Without both buffers nothing queued could ever be drawn.
  if (begun_ || !vertexBuffer_ || !indexBuffer_) {
    return false;
  }
  effect_ = effect;
  if (!effect) {
    return false;
  }
  begun_ = true;
  flags_ = flags;
  // The queues are emptied here and not in End. clear keeps their capacity, so later batches reuse
  // the storage.
  items2D_.clear();
  items3D_.clear();
  return true;
}

// Turns texels into 0 to 1 coordinates in the corner order the draw methods use. On a 256 x 128
// level the source (64, 32, 128, 64) gives u from 0.25 to 0.5 and v from 0.25 to 0.5.
bool Sprite::mapSource(IDirect3DTexture9* texture, const RECT& source, SpriteBatchItem& item) {
  D3DSURFACE_DESC level{};
  if (FAILED(texture->GetLevelDesc(0, &level)) || level.Width == 0 || level.Height == 0) {
    return false;
  }
  const float width = static_cast<float>(level.Width);
  const float height = static_cast<float>(level.Height);
  const float left = static_cast<float>(source.left) / width;
  const float right = static_cast<float>(source.right) / width;
  const float top = static_cast<float>(source.top) / height;
  const float bottom = static_cast<float>(source.bottom) / height;
  const float uv[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  for (int k = 0; k < 4; ++k) {
    item.vertices[k].u = uv[k][0];
    item.vertices[k].v = uv[k][1];
  }
  // A plain pointer without a reference of its own: the caller must keep the texture alive until
  // End has drawn the batch.
  item.texture = texture;
  return true;
}

bool Sprite::draw2D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR2* scale,
                    const D3DXVECTOR2* rotationCenter, const float& rotation,
                    const D3DXVECTOR2* translation, const D3DCOLOR& colour) {
  if (!texture || !source) {
    return false;
  }
  const D3DXMATRIX transform = spriteTransform2D(scale, rotationCenter, rotation, translation);
  const auto width = static_cast<float>(source->right - source->left);
  const auto height = static_cast<float>(source->bottom - source->top);
  const D3DXVECTOR2 corners[4] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
  D3DXVECTOR2 placed[4];
  D3DXVec2TransformCoordArray(placed, sizeof(D3DXVECTOR2), corners, sizeof(D3DXVECTOR2), &transform,
                              4);
  // Starts from a real corner, since a rectangle begun at zero would always take in the screen's
  // origin. A rotation can make any corner the outermost one, so all four are compared.
  FloatRect bounds(placed[0].x, placed[0].y, placed[0].x, placed[0].y);
  for (const D3DXVECTOR2& p : placed) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.right = std::max(bounds.right, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  const FloatRect screen(0.0f, 0.0f, static_cast<float>(device_.getScreenWidth()),
                         static_cast<float>(device_.getScreenHeight()));
  // The test uses the box around the quad, so a turned quad whose box reaches the screen is queued
  // even if its own area does not. A false result can therefore mean off screen as well as bad
  // input.
  if (!bounds.overlaps(screen)) {
    return false;
  }
  SpriteBatchItem item;
  if (!mapSource(texture, *source, item)) {
    return false;
  }
  // position[2] and position[3] keep their defaults of 0 and 1, the depth and reciprocal w that
  // pretransformed vertices need.
  for (int k = 0; k < 4; ++k) {
    SpriteVertex& v = item.vertices[k];
    v.position[0] = placed[k].x;
    v.position[1] = placed[k].y;
    v.colour = colour;
  }
  items2D_.push_back(item);
  return true;
}

bool Sprite::draw3D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* scale,
                    const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
                    const D3DXVECTOR3* centre, const D3DCOLOR& colour) {
  if (!texture || !source) {
    return false;
  }
  SpriteBatchItem item;
  if (!mapSource(texture, *source, item)) {
    return false;
  }
  D3DXMATRIX transform;
  // The centre is in the unit square's coordinates before scaling. With scale (2, 2, 1), centre
  // (0.5, 0.5, 0) and no rotation or translation, the corners run from -0.5 to 1.5; with a null
  // centre they run from 0 to 2.
  D3DXMatrixTransformation(&transform, centre, nullptr, scale, centre, rotation, translation);
  D3DXVec3TransformCoordArray(transformedCorners_, sizeof(D3DXVECTOR3), unitCorners_,
                              sizeof(D3DXVECTOR3), &transform, 4);
  D3DXVECTOR3 middle(0, 0, 0);
  for (const D3DXVECTOR3& corner : transformedCorners_) {
    middle += corner;
  }
  middle *= 0.25f;
  for (int k = 0; k < 4; ++k) {
    SpriteVertex& v = item.vertices[k];
    v.position[0] = transformedCorners_[k].x;
    v.position[1] = transformedCorners_[k].y;
    v.position[2] = transformedCorners_[k].z;
    v.colour = colour;
    // All four vertices carry the same centre, because a vertex shader sees one vertex at a time;
    // sortByDepth reads it from the first.
    v.centre[0] = middle.x;
    v.centre[1] = middle.y;
    v.centre[2] = middle.z;
  }
  items3D_.push_back(item);
  return true;
}

bool Sprite::End() {
  D3DPERF_BeginEvent(0xff000000, L"Sprite::End()");
  // begun_ implies a non-null effect_, since Begin sets it only after checking the effect. It is
  // cleared even when nothing is drawn, so the next Begin is not refused.
  if (begun_) {
    begun_ = false;
    // An effect that failed to build draws nothing.
    if (vertexBuffer_ && effect_->getD3DXEffect() && (!items2D_.empty() || !items3D_.empty())) {
      drawBatch();
    }
  }
  D3DPERF_EndEvent();
  return false;
}

void Sprite::drawBatch() {
  IDirect3DDevice9* device = device_.getDevice();
  // One binding serves both lists, as the 2D and 3D formats share the same vertex size.
  device->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(SpriteVertex));
  device->SetIndices(indexBuffer_.get());
  if (!items3D_.empty()) {
    device->SetFVF(kSprite3DFvf);
    effect_->getD3DXEffect()->SetTechnique(technique3D(flags_));
    D3DXMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    // The camera sits at the inverse view's translation; a billboard turns
    // by the inverse view without moving.
    D3DXMATRIX inverseView;
    // A view matrix that cannot be inverted puts the camera at the world's origin.
    if (!D3DXMatrixInverse(&inverseView, nullptr, &view)) {
      D3DXMatrixIdentity(&inverseView);
    }
    const D3DXVECTOR3 camera(inverseView._41, inverseView._42, inverseView._43);
    D3DXMATRIX viewInverseParameter;
    D3DXMatrixIdentity(&viewInverseParameter);
    if (flags_ & D3DXSPRITE_BILLBOARD) {
      viewInverseParameter = inverseView;
      viewInverseParameter._41 = viewInverseParameter._42 = viewInverseParameter._43 = 0.0f;
    }
    // Sorting must come before drawList, which forms its runs from neighbouring items.
    if (sorts(flags_)) {
      sortByDepth(camera);
    }
    D3DXMATRIX projection;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    effect_->getD3DXEffect()->SetMatrix("g_ViewInv", &viewInverseParameter);
    effect_->getD3DXEffect()->SetMatrix("g_View", &view);
    effect_->getD3DXEffect()->SetMatrix("g_Projection", &projection);
    drawList(items3D_);
  }
  // 2D quads are never sorted: they keep the order in which they were queued, so later ones cover
  // earlier ones.
  if (!items2D_.empty()) {
    device->SetFVF(kSprite2DFvf);
    effect_->getD3DXEffect()->SetTechnique((flags_ & D3DXSPRITE_ALPHABLEND) ? "Render2DAlpha"
                                                                            : "Render2D");
    drawList(items2D_);
  }
}

void Sprite::sortByDepth(const D3DXVECTOR3& camera) {
  for (SpriteBatchItem& item : items3D_) {
    const float* centre = item.vertices[0].centre;
    const float dx = centre[0] - camera.x;
    const float dy = centre[1] - camera.y;
    const float dz = centre[2] - camera.z;
    // The squared distance orders the quads just as the distance would, without a root: an offset
    // of (3, 4, 0) gives 25.
    item.depth = dx * dx + dy * dy + dz * dz;
  }
  // Back to front wins when both sort flags are set. The stable sort keeps quads of equal depth in
  // queue order.
  if (flags_ & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) {
    std::stable_sort(
        items3D_.begin(), items3D_.end(),
        [](const SpriteBatchItem& a, const SpriteBatchItem& b) { return a.depth > b.depth; });
  } else {
    std::stable_sort(
        items3D_.begin(), items3D_.end(),
        [](const SpriteBatchItem& a, const SpriteBatchItem& b) { return a.depth < b.depth; });
  }
}

// The list must not be empty, as the first item opens the first run unconditionally. Items with
// textures A, B, A, C, D, E get slots 0, 1, 0, 2, 3 in one run, and E opens the next with slot 0.
void Sprite::drawList(std::vector<SpriteBatchItem>& items) {
  UINT passes = 0;
  effect_->getD3DXEffect()->Begin(&passes, 0);
  Run run{0, 1, {items[0].texture}, 1};
  items[0].slot = 0;
  for (std::size_t i = 1; i < items.size(); ++i) {
    SpriteBatchItem& item = items[i];
    const int slot = slotIn(run.textures, run.used, item.texture);
    // A run also ends at the end of the buffer, since its quads must be contiguous: from position
    // 16380 it takes four quads, and the fifth opens a new run.
    if (ringPosition_ + run.count >= kRingQuads || (slot < 0 && run.used == 4)) {
      flush(items, run, passes);
      run = Run{i, 1, {item.texture}, 1};
      item.slot = 0;
      continue;
    }
    if (slot >= 0) {
      item.slot = static_cast<BYTE>(slot);
    } else {
      item.slot = run.used;
      run.textures[run.used++] = item.texture;
    }
    ++run.count;
  }
  flush(items, run, passes);
  effect_->getD3DXEffect()->End();
}

void Sprite::flush(const std::vector<SpriteBatchItem>& items, const Run& run, UINT passes) {
  void* data = nullptr;
  // Locks only this run's bytes: three quads at position 100 are 576 bytes from offset 19200.
  if (SUCCEEDED(vertexBuffer_->Lock(ringPosition_ * kQuadBytes, run.count * kQuadBytes, &data,
                                    D3DLOCK_NOOVERWRITE))) {
    auto* out = static_cast<SpriteVertex*>(data);
    for (UINT k = 0; k < run.count; ++k) {
      const SpriteBatchItem& item = items[run.first + k];
      for (const SpriteVertex& vertex : item.vertices) {
        *out = vertex;
        // The slot is known only once the run is formed, so it goes into the copy; the queued
        // vertices keep 0.
        out->slot = static_cast<float>(item.slot);
        ++out;
      }
    }
    vertexBuffer_->Unlock();
  }
  for (BYTE t = 0; t < run.used; ++t) {
    effect_->getD3DXEffect()->SetTexture(kTextureParameters[t], run.textures[t]);
  }
  effect_->getD3DXEffect()->CommitChanges();
  IDirect3DDevice9* device = device_.getDevice();
  for (UINT pass = 0; pass < passes; ++pass) {
    effect_->getD3DXEffect()->BeginPass(pass);
    // The indices are absolute, so the base vertex stays 0 and the start index selects the quads:
    // three quads at position 100 start at index 600 and draw 6 triangles from vertices 400 to
    // 411.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * kRingQuads, 6 * ringPosition_,
                                 2 * run.count);
    effect_->getD3DXEffect()->EndPass();
  }
  // Four quads are skipped after each run: three quads at 100 lead to 107, and one at 16383 wraps
  // to 4. The result stays below kRingQuads, so there is room for the quad with which drawList
  // opens a run.
  ringPosition_ = (ringPosition_ + run.count + 4) % kRingQuads;
}

}  // namespace Zelvo
