#pragma once
// Vertex declarations, made by the program or from a flexible vertex format.

#include <cstdint>
#include <vector>

#include <platform/d3d9/state/DeviceChild.h>

namespace platform::d3d9 {

// Bytes of one element of a declaration type; 0 for a type that is not one.
UINT declTypeSize(BYTE type);

// The declaration a flexible vertex format stands for, in the order its
// parts lie in the vertex. False for a format with bits that mean nothing.
bool elementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements);

// The elements up to the end marker, checked as the device checks them:
// streams below 16, known types and usages, 4-byte offsets, no usage and
// index twice. False for a declaration the device refuses.
bool readDeclaration(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>& out);

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public DeviceChild {
 public:
  // fvf: the flexible vertex format it was made from, or 0.
  VertexDeclaration(ParentDevice& device, Holder holder, std::vector<D3DVERTEXELEMENT9> elements,
                    DWORD fvf);

  static VertexDeclaration* from(IDirect3DVertexDeclaration9* declaration) {
    return dynamic_cast<VertexDeclaration*>(declaration);
  }

  const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
  DWORD fvf() const { return fvf_; }
  // Positions are already in screen space (XYZRHW, POSITIONT).
  bool pretransformed() const { return pretransformed_; }
  // Bit s: an element reads stream s (below 16, as checked).
  std::uint32_t streams() const { return streams_; }

  IUnknown& unknown() override { return *this; }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<IDirect3DVertexDeclaration9>(this, riid, out);
  }
  ULONG AddRef() override { return addRef(); }
  ULONG Release() override { return release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
  DWORD fvf_;
  bool pretransformed_;
  std::uint32_t streams_ = 0;
};

}  // namespace platform::d3d9
