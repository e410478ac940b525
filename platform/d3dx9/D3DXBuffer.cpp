/*
 * Holds a block of bytes in a reference-counted COM object. Both D3DXCreateBuffer and
 * makeTextBuffer go through makeBuffer, which copies its input, so the caller's memory may go away
 * afterwards.
 */
#include "platform/d3dx9/D3DXBuffer.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <platform/d3d9/D3D9Errors.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {
namespace {

class Buffer final : public win32::ComObject<ID3DXBuffer> {
 public:
  explicit Buffer(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  LPVOID GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

ID3DXBuffer* makeBuffer(const void* bytes, std::size_t size) {
  // GetBufferSize reports a DWORD, so a larger size would be cut short there.
  if (size > std::numeric_limits<DWORD>::max()) {
    return nullptr;
  }
  std::vector<std::uint8_t> copy;
  try {
    // resize zeroes the bytes, which is what D3DXCreateBuffer relies on when it passes null.
    copy.resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (size > 0 && bytes) {
    std::memcpy(copy.data(), bytes, size);
  }
  return new Buffer(std::move(copy));
}

ID3DXBuffer* makeTextBuffer(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // The terminator counts towards the size: "abc" gives a buffer of 4 bytes.
  bytes.push_back(0);
  return makeBuffer(bytes.data(), bytes.size());
}

}  // namespace platform::d3dx9

HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
  if (!ppBuffer) {
    return D3DERR_INVALIDCALL;
  }
  *ppBuffer = platform::d3dx9::makeBuffer(nullptr, NumBytes);
  return *ppBuffer ? D3D_OK : E_OUTOFMEMORY;
}
