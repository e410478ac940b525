#pragma once
// Direct3DX's byte buffer: compiled effects and error texts travel in one.
//
//   ID3DXBuffer* buffer = nullptr;
//   D3DXCreateBuffer(64, &buffer);           // 64 zero bytes
//   buffer->GetBufferPointer(); buffer->GetBufferSize();
//   buffer->Release();

#include <cstddef>
#include <string_view>

#include <platform/win32/IUnknown.h>

class ID3DXBuffer : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0010, 0x0009, {'z', 'e', 'l', 'v', 'o', 'b', 'u', 'f'}};

  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

constexpr IID IID_ID3DXBuffer = ID3DXBuffer::kIid;

// A buffer of NumBytes zero bytes (NumBytes may be 0).
HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer);

namespace platform::d3dx9 {

// A buffer holding `bytes`; null when there is no memory for it.
ID3DXBuffer* makeBuffer(const void* bytes, std::size_t size);
// A buffer holding `text` and a terminating zero byte, as error texts come.
ID3DXBuffer* makeTextBuffer(std::string_view text);

}  // namespace platform::d3dx9
