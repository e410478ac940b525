#include <algorithm>
#include <bit>
#include <cstring>

#include <platform/d3d9/device/Caps.h>
#include <platform/d3d9/device/Device.h>

namespace platform::d3d9 {
namespace {

// The vertices and indices (whichever are more) of the instances of an
// instanced draw that the rasterizer takes at once. Each batch wakes the
// worker threads for every step of its draw, and they spin a while after
// each: larger batches wake them less often (100,000 trees: about 70
// draws a frame instead of 133 with 16,384), and one thread draws them no
// slower.
constexpr std::size_t kInstanceBatch = 32768;

// The most primitives one draw may have (the capabilities are built anew
// on every request; this one never changes).
UINT maxPrimitives() {
  static const UINT kMax = softwareCaps().MaxPrimitiveCount;
  return kMax;
}

// Vertices a primitive count needs; 0 for a type that is not one.
UINT vertexCountOf(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return 2 * primitives;
    case D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      return 3 * primitives;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives + 2;
    default:
      return 0;
  }
}

SurfaceView viewOf(Image& image) {
  return {image.bits(),
          static_cast<int>(image.width()),
          static_cast<int>(image.height()),
          static_cast<int>(image.rowPitch()),
          &image.info(),
          &image};
}

TextureView viewOf(TextureCore& texture) {
  return {&texture.image(0, 0),
          texture.type(),
          texture.levelCount(),
          texture.faceCount(),
          (texture.usage() & D3DUSAGE_AUTOGENMIPMAP) != 0,
          texture.lod()};
}

// Reads `count` indices of `size` bytes each into absolute vertex numbers.
bool readIndices(const std::uint8_t* bytes, UINT size, UINT count, INT base,
                 std::vector<std::uint32_t>& out) {
  out.resize(count);
  for (UINT i = 0; i < count; ++i) {
    std::uint32_t index = 0;
    if (size == 2) {
      std::uint16_t small;
      std::memcpy(&small, bytes + 2 * static_cast<std::size_t>(i), 2);
      index = small;
    } else {
      std::memcpy(&index, bytes + 4 * static_cast<std::size_t>(i), 4);
    }
    const std::int64_t vertex = static_cast<std::int64_t>(index) + base;
    if (vertex < 0 || vertex > 0xFFFFFFFF) {
      return false;
    }
    out[i] = static_cast<std::uint32_t>(vertex);
  }
  return true;
}

}  // namespace

StreamInputs Device::streamInputs() const {
  // Only the streams the declaration reads are looked at.
  const VertexDeclaration* declaration = state_->declaration.get();
  StreamInputs inputs;
  for (std::uint32_t used = declaration ? declaration->streams() : 0; used; used &= used - 1) {
    const auto s = static_cast<UINT>(std::countr_zero(used));
    const StreamSource& source = state_->streams[s];
    StreamInput& input = inputs[s];
    input.stride = source.stride;
    input.frequency = source.frequency;
    if (source.buffer && source.offset <= source.buffer->size()) {
      input.bytes = source.buffer->bytes() + source.offset;
      input.size = source.buffer->size() - source.offset;
    }
  }
  return inputs;
}

HeldTargets Device::boundTargets() const {
  HeldTargets bound;
  for (UINT i = 0; i < kRenderTargets; ++i) {
    if (SurfaceBase* target = renderTarget(i)) {
      bound.targets[i] = viewOf(target->image());
    }
  }
  if (SurfaceBase* depth = depthStencil_.get()) {
    bound.depth = viewOf(depth->image());
  }
  return bound;
}

bool Device::fillTargets(DrawCall& call) {
  const HeldTargets targets = boundTargets();
  const SurfaceView& first = targets.targets[0];
  // Multiple targets are drawn together and must match in size; the depth
  // buffer is at least as large.
  for (const SurfaceView& target : targets.targets) {
    if (target && (target.width != first.width || target.height != first.height)) {
      return false;
    }
  }
  const SurfaceView& depth = targets.depth;
  if (depth && (depth.width < first.width || depth.height < first.height)) {
    return false;
  }
  call.targets = targets.targets;
  call.depthStencil = depth;
  // The bound textures' views; slots that had one at the last draw and
  // have none now are emptied. The others are empty already.
  const std::uint32_t bound = state_.boundTextures();
  for (std::uint32_t slots = bound | filledTextures_; slots; slots &= slots - 1) {
    const auto slot = static_cast<std::size_t>(std::countr_zero(slots));
    TextureCore* texture = state_->textures[slot].get();
    call.textures[slot] = texture ? viewOf(*texture) : TextureView{};
  }
  filledTextures_ = bound;
  call.state = &state_.get();
  call.generation = state_.generation();
  call.pixelConstantsVersion = state_.pixelConstantsVersion();
  return true;
}

HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const StreamInputs& streams,
                     UINT first, UINT count, const std::vector<std::uint32_t>& indices,
                     UINT instances, const std::vector<Rasterizer::TextureRun>* runs,
                     std::uint64_t vertexSource) {
  const VertexDeclaration* declaration = state_->declaration.get();
  // One call object for every draw: its arrays keep their memory.
  // fillTargets sets every target and texture.
  DrawCall& call = drawCall_;
  call.depthStencil = {};
  call.state = nullptr;
  if (!declaration || !fillTargets(call)) {
    return D3DERR_INVALIDCALL;
  }
  call.type = type;
  call.primitiveCount = primitiveCount;
  call.pretransformed = declaration->pretransformed();
  // The last instance reads furthest into every stream: when it fits, all do.
  call.instance = instances - 1;
  call.vertexSource = vertexSource;
  call.verticesHeld = rasterizer_.holdsVertices(vertexSource);
  if (call.verticesHeld) {
    call.vertices.elements = declaration->elements();
  } else if (!fetchVertices(declaration->elements(), streams, first, count, indices, call)) {
    return D3DERR_INVALIDCALL;
  }
  if (cooperation_ != Cooperation::Operational) {
    return D3D_OK;  // a lost device draws nothing, without complaint
  }
  if (runs) {
    rasterizer_.drawRuns(call, *runs);
    // Sampler 0 holds the last run's view, which the next draw replaces.
    filledTextures_ |= 1;
    return D3D_OK;
  }
  // Instances of a list go to the rasterizer many at a time: each one's
  // primitives stand alone, so the pixels are those of one draw each.
  const bool list = type == D3DPT_TRIANGLELIST || type == D3DPT_LINELIST || type == D3DPT_POINTLIST;
  const auto perInstance = std::max<std::size_t>({1, call.vertices.count, indices.size()});
  const UINT perDraw =
      list ? static_cast<UINT>(std::max<std::size_t>(1, kInstanceBatch / perInstance)) : 1;
  for (UINT instance = 0; instance < instances; instance += perDraw) {
    const UINT batch = std::min(perDraw, instances - instance);
    call.primitiveCount = primitiveCount * batch;
    if (instance != call.instance || batch > 1) {
      call.instance = instance;
      fetchVertices(declaration->elements(), streams, first, count, indices, call, batch);
    }
    rasterizer_.draw(call);
  }
  return D3D_OK;
}

void Device::unbindProgramStream() {
  StreamSource& source = state_.stream(0);
  source.buffer.reset();
  source.offset = source.stride = 0;
}

// `arguments` brings what the call has beyond its type and count.
void Device::record(DrawRecord::Call call, D3DPRIMITIVETYPE type, UINT primitiveCount,
                    const DrawRecord& arguments) {
  if (!recordingDraws_) {
    return;
  }
  DrawRecord record = arguments;
  record.call = call;
  record.type = type;
  record.primitiveCount = primitiveCount;
  record.declaration = state_->declaration.get();
  record.fvf = state_->fvf;
  const ShadingRoutine* routine = state_->pixelShader ? state_->pixelShader->routine() : nullptr;
  if (!routine && state_->vertexShader) {
    routine = state_->vertexShader->routine();
  }
  if (routine) {
    record.routine = routine->name;
  }
  drawLog_.draws.push_back(std::move(record));
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const UINT count = vertexCountOf(type, primitiveCount);
  if (!inScene_ || (primitiveCount && !count) || primitiveCount > maxPrimitives()) {
    return D3DERR_INVALIDCALL;
  }
  const HRESULT hr = primitiveCount
                         ? draw(type, primitiveCount, streamInputs(), startVertex, count, {}, 1)
                         : D3D_OK;
  if (SUCCEEDED(hr)) {
    DrawRecord arguments;
    arguments.start = startVertex;
    record(DrawRecord::Call::Primitive, type, primitiveCount, arguments);
  }
  return hr;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                     UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount) {
  // The vertex range the caller names is only a hint; the indices decide.
  const UINT count = vertexCountOf(type, primitiveCount);
  const IndexBuffer* buffer = state_->indices.get();
  if (!inScene_ || !buffer || (primitiveCount && !count) || primitiveCount > maxPrimitives()) {
    return D3DERR_INVALIDCALL;
  }
  const UINT frequency = state_->streams[0].frequency;
  const UINT instances = (frequency & D3DSTREAMSOURCE_INDEXEDDATA) ? (frequency & 0x3FFFFFFF) : 1;
  if (primitiveCount > 0) {
    const UINT size = buffer->format() == D3DFMT_INDEX16 ? 2 : 4;
    std::vector<std::uint32_t>& indices = drawIndices_;
    const std::uint64_t end = (static_cast<std::uint64_t>(startIndex) + count) * size;
    // The draws of one vertex source read the same indices: the
    // rasterizer may hold them already.
    const std::uint64_t source = instances == 1
                                     ? vertexSources_.numberOf(state_.get(), type, baseVertexIndex,
                                                               startIndex, primitiveCount)
                                     : 0;
    if (end > buffer->size() ||
        (!rasterizer_.holdsVertices(source) &&
         !readIndices(buffer->bytes() + static_cast<std::size_t>(startIndex) * size, size, count,
                      baseVertexIndex, indices))) {
      return D3DERR_INVALIDCALL;
    }
    if (const HRESULT hr =
            draw(type, primitiveCount, streamInputs(), 0, 0, indices, instances, nullptr, source);
        FAILED(hr)) {
      return hr;
    }
  }
  DrawRecord arguments;
  arguments.baseVertexIndex = baseVertexIndex;
  arguments.minVertexIndex = minVertexIndex;
  arguments.numVertices = numVertices;
  arguments.start = startIndex;
  arguments.instances = instances;
  record(DrawRecord::Call::IndexedPrimitive, type, primitiveCount, arguments);
  return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
  const UINT count = vertexCountOf(type, primitiveCount);
  if (!inScene_ || !vertexData || vertexStride == 0 || (primitiveCount && !count) ||
      primitiveCount > maxPrimitives()) {
    return D3DERR_INVALIDCALL;
  }
  StreamInputs streams = streamInputs();
  streams[0] = {static_cast<const std::uint8_t*>(vertexData),
                static_cast<std::size_t>(count) * vertexStride, vertexStride, 1};
  const HRESULT hr = primitiveCount ? draw(type, primitiveCount, streams, 0, count, {}, 1) : D3D_OK;
  if (SUCCEEDED(hr)) {
    record(DrawRecord::Call::PrimitiveUP, type, primitiveCount);
  }
  // The program's memory is not kept: stream 0 is left empty afterwards.
  unbindProgramStream();
  return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData,
                                       D3DFORMAT indexFormat, const void* vertexData,
                                       UINT vertexStride) {
  const UINT count = vertexCountOf(type, primitiveCount);
  const bool knownFormat = indexFormat == D3DFMT_INDEX16 || indexFormat == D3DFMT_INDEX32;
  if (!inScene_ || !indexData || !vertexData || vertexStride == 0 || !knownFormat ||
      (primitiveCount && !count) || primitiveCount > maxPrimitives()) {
    return D3DERR_INVALIDCALL;
  }
  HRESULT hr = D3D_OK;
  if (primitiveCount) {
    // The vertices the caller vouches for are all that may be read.
    StreamInputs streams = streamInputs();
    const std::size_t vertices = static_cast<std::size_t>(minVertexIndex) + numVertices;
    streams[0] = {static_cast<const std::uint8_t*>(vertexData), vertices * vertexStride,
                  vertexStride, 1};
    std::vector<std::uint32_t>& indices = drawIndices_;
    readIndices(static_cast<const std::uint8_t*>(indexData), indexFormat == D3DFMT_INDEX16 ? 2 : 4,
                count, 0, indices);
    hr = draw(type, primitiveCount, streams, 0, 0, indices, 1);
  }
  if (SUCCEEDED(hr)) {
    DrawRecord arguments;
    arguments.minVertexIndex = minVertexIndex;
    arguments.numVertices = numVertices;
    record(DrawRecord::Call::IndexedPrimitiveUP, type, primitiveCount, arguments);
  }
  unbindProgramStream();
  state_.bindIndices(nullptr);
  return hr;
}

HRESULT Device::drawTextureRuns(const std::uint32_t* indices, const void* vertices,
                                UINT vertexCount, UINT stride,
                                const std::vector<TextureRun>& runs) {
  if (!inScene_ || !indices || !vertices || stride == 0) {
    return D3DERR_INVALIDCALL;
  }
  std::vector<Rasterizer::TextureRun>& views = textureRuns_;
  views.clear();
  std::uint64_t primitives = 0;
  for (const TextureRun& run : runs) {
    TextureCore* texture = run.texture ? samplable(run.texture) : nullptr;
    if ((run.texture && !texture) || run.primitiveCount > maxPrimitives()) {
      return D3DERR_INVALIDCALL;
    }
    if (run.primitiveCount > 0) {
      views.push_back({texture ? viewOf(*texture) : TextureView{}, run.primitiveCount});
      primitives += run.primitiveCount;
    }
  }
  if (primitives > 0xFFFFFFFFu / 3) {
    return D3DERR_INVALIDCALL;
  }
  if (!views.empty()) {
    // The vertices the caller vouches for are all that may be read.
    StreamInputs streams = streamInputs();
    streams[0] = {static_cast<const std::uint8_t*>(vertices),
                  static_cast<std::size_t>(vertexCount) * stride, stride, 1};
    drawIndices_.assign(indices, indices + 3 * primitives);
    if (const HRESULT hr = draw(D3DPT_TRIANGLELIST, static_cast<UINT>(primitives), streams, 0, 0,
                                drawIndices_, 1, &views);
        FAILED(hr)) {
      return hr;
    }
  }
  if (!runs.empty()) {
    SetTexture(0, runs.back().texture);
  }
  DrawRecord arguments;
  arguments.numVertices = vertexCount;
  for (const TextureRun& run : runs) {
    record(DrawRecord::Call::IndexedPrimitiveUP, D3DPT_TRIANGLELIST, run.primitiveCount, arguments);
  }
  return D3D_OK;
}

HRESULT drawTextureRuns(IDirect3DDevice9* device, const std::uint32_t* indices,
                        const void* vertices, UINT vertexCount, UINT stride,
                        const std::vector<TextureRun>& runs) {
  Device* ours = Device::from(device);
  return ours ? ours->drawTextureRuns(indices, vertices, vertexCount, stride, runs)
              : D3DERR_INVALIDCALL;
}

}  // namespace platform::d3d9
