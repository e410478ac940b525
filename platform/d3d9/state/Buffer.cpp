/*
 * Keeps a buffer's bytes, its nested lock count and a version that moves with each successful
 * allocate, lock and unlock, so that readers can tell when the bytes may have changed.
 */
#include "platform/d3d9/state/Buffer.h"

#include <atomic>

namespace platform::d3d9 {
namespace {

std::uint64_t nextVersion() {
  // Relaxed order is enough, as only uniqueness matters; the first version is 1.
  static std::atomic<std::uint64_t> versions{0};
  return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

BufferCore::BufferCore(ParentDevice& device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                       D3DFORMAT format, DWORD fvf)
    : ResourceCore(device, Holder::Program, type, pool, usage),
      version_(nextVersion()),
      format_(format),
      fvf_(fvf) {}

bool BufferCore::allocate(UINT size) {
  auto* memory = static_cast<std::uint8_t*>(std::calloc(size, 1));
  if (!memory) {
    return false;
  }
  bytes_.reset(memory);
  size_ = size;
  version_ = nextVersion();
  return true;
}

HRESULT BufferCore::lock(UINT offset, UINT size, void** data) {
  // Subtracting avoids the wrap that offset + size could have: of 100 bytes, offset 60 with size
  // 50 fails, as 50 > 40.
  if (!data || offset > size_ || size > size_ - offset) {
    return D3DERR_INVALIDCALL;
  }
  ++lockCount_;
  version_ = nextVersion();
  *data = bytes_.get() + offset;
  return D3D_OK;
}

HRESULT BufferCore::unlock() {
  if (lockCount_ == 0) {
    return D3DERR_INVALIDCALL;
  }
  --lockCount_;
  // A draw made during the lock may have read half-written bytes, so the finished ones need
  // another version.
  version_ = nextVersion();
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) {
    return D3DERR_INVALIDCALL;
  }
  *desc = {format(), D3DRTYPE_VERTEXBUFFER, usage(), pool(), size(), fvf()};
  return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) {
    return D3DERR_INVALIDCALL;
  }
  *desc = {format(), D3DRTYPE_INDEXBUFFER, usage(), pool(), size()};
  return D3D_OK;
}

}  // namespace platform::d3d9
