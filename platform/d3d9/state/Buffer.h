#pragma once
// Vertex and index buffers: plain bytes the program writes through locks
// and the device reads when it draws.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <platform/d3d9/state/Resource.h>

namespace platform::d3d9 {

class BufferCore : public ResourceCore {
 public:
  BufferCore(ParentDevice& device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
             D3DFORMAT format, DWORD fvf);

  // Zero-filled memory of `size` bytes; false when it cannot be had.
  bool allocate(UINT size);

  std::uint64_t memoryBytes() const override { return size_; }

  UINT size() const { return size_; }
  D3DFORMAT format() const { return format_; }
  DWORD fvf() const { return fvf_; }
  const std::uint8_t* bytes() const { return bytes_.get(); }
  // Changes with every allocation, lock and unlock; no two buffers ever
  // share one, so that draws that read buffers at the same versions read
  // the same bytes.
  std::uint64_t version() const { return version_; }

  // Locks nest: each Lock needs one Unlock. Size 0 means up to the end.
  HRESULT lock(UINT offset, UINT size, void** data);
  HRESULT unlock();

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], Free> bytes_;
  UINT size_ = 0;
  UINT lockCount_ = 0;
  std::uint64_t version_;
  D3DFORMAT format_;
  DWORD fvf_;
};

class VertexBuffer final : public ResourceObject<IDirect3DVertexBuffer9, BufferCore> {
 public:
  VertexBuffer(ParentDevice& device, D3DPOOL pool, DWORD usage, DWORD fvf)
      : ResourceObject(device, D3DRTYPE_VERTEXBUFFER, pool, usage, D3DFMT_VERTEXDATA, fvf) {}

  static VertexBuffer* from(IDirect3DVertexBuffer9* buffer) {
    return dynamic_cast<VertexBuffer*>(buffer);
  }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<IDirect3DVertexBuffer9, IDirect3DResource9>(this, riid, out);
  }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
    return lock(offset, size, data);
  }
  HRESULT Unlock() override { return unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
};

class IndexBuffer final : public ResourceObject<IDirect3DIndexBuffer9, BufferCore> {
 public:
  IndexBuffer(ParentDevice& device, D3DPOOL pool, DWORD usage, D3DFORMAT format)
      : ResourceObject(device, D3DRTYPE_INDEXBUFFER, pool, usage, format, 0) {}

  static IndexBuffer* from(IDirect3DIndexBuffer9* buffer) {
    return dynamic_cast<IndexBuffer*>(buffer);
  }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<IDirect3DIndexBuffer9, IDirect3DResource9>(this, riid, out);
  }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
    return lock(offset, size, data);
  }
  HRESULT Unlock() override { return unlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
};

}  // namespace platform::d3d9
