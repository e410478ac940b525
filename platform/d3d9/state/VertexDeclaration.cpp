/*
 * Turns a flexible vertex format or a caller's element array into a list of D3DVERTEXELEMENT9, and
 * wraps such a list in a COM object. elementsFromFvf appends elements at a running offset,
 * starting with addPosition, while readDeclaration copies and checks elements up to the end
 * marker. The lists never hold that marker; GetDeclaration adds it back when it hands the elements
 * out. The constructor checks nothing itself and relies on stream numbers already being in range.
 */
#include "platform/d3d9/state/VertexDeclaration.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

constexpr UINT kMaxStreams = 16;

D3DVERTEXELEMENT9 element(WORD offset, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE index = 0) {
  return {0,    offset, static_cast<BYTE>(type), D3DDECLMETHOD_DEFAULT, static_cast<BYTE>(usage),
          index};
}

D3DDECLTYPE floatType(UINT count) {
  // Relies on the FLOAT1 to FLOAT4 types having consecutive values, so a count of 3 gives
  // D3DDECLTYPE_FLOAT3.
  return static_cast<D3DDECLTYPE>(D3DDECLTYPE_FLOAT1 + (count - 1));
}

// Position and blend weights: XYZ, XYZRHW, XYZW, or XYZ with 1 to 5 betas
// (the last one possibly blend indices).
bool addPosition(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out, WORD& offset) {
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == 0) {
    return true;
  }
  if (position == D3DFVF_XYZRHW || position == D3DFVF_XYZW) {
    // POSITIONT is what makes the VertexDeclaration constructor set pretransformed_.
    const auto usage = position == D3DFVF_XYZRHW ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION;
    out.push_back(element(offset, D3DDECLTYPE_FLOAT4, usage));
    offset += 16;
    return true;
  }
  // XYZW was handled above, so this bit with any other position code is refused. Nothing has been
  // appended yet, so the list stays empty.
  if (position & 0x4000) {
    return false;
  }
  out.push_back(element(offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION));
  offset += 12;
  const UINT betas = (position - D3DFVF_XYZ) / 2;
  if (betas == 0) {
    return true;
  }
  const bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
  const UINT weights = lastIsIndices ? betas - 1 : betas;
  if (weights > 0) {
    out.push_back(element(offset, floatType(weights), D3DDECLUSAGE_BLENDWEIGHT));
    offset += static_cast<WORD>(4 * weights);
  }
  if (lastIsIndices) {
    const auto type = (fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4;
    out.push_back(element(offset, type, D3DDECLUSAGE_BLENDINDICES));
    offset += 4;
  }
  return true;
}

}  // namespace

UINT declTypeSize(BYTE type) {
  // Indexed by D3DDECLTYPE value: FLOAT3 is 2 and takes 12 bytes. Values past the table give 0,
  // which readDeclaration takes as an unknown type.
  static constexpr UINT kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < std::size(kSizes) ? kSizes[type] : 0;
}

bool elementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements) {
  elements.clear();
  const bool bothLastBetas = (fvf & D3DFVF_LASTBETA_UBYTE4) && (fvf & D3DFVF_LASTBETA_D3DCOLOR);
  const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if ((fvf & D3DFVF_RESERVED0) || bothLastBetas || texCount > 8) {
    return false;
  }
  WORD offset = 0;
  if (!addPosition(fvf, elements, offset)) {
    return false;
  }
  // Places the element at the current offset and then moves past it, so the calls below must
  // follow the vertex's layout order. XYZ, DIFFUSE and one two-float texture set land at offsets
  // 0, 12 and 16.
  const auto add = [&](D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE index) {
    elements.push_back(element(offset, type, usage, index));
    offset += static_cast<WORD>(declTypeSize(type));
  };
  if (fvf & D3DFVF_NORMAL) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  }
  if (fvf & D3DFVF_PSIZE) {
    add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  }
  if (fvf & D3DFVF_DIFFUSE) {
    add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  }
  if (fvf & D3DFVF_SPECULAR) {
    add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  }
  for (UINT set = 0; set < texCount; ++set) {
    // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr UINT kFloats[] = {2, 3, 4, 1};
    // With texCount held to 8, the largest shift is 16 + 2 * 7 = 30, so the pair of bits stays
    // inside the DWORD.
    const UINT floats = kFloats[(fvf >> (16 + 2 * set)) & 3];
    add(floatType(floats), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
  }
  return true;
}

bool readDeclaration(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>& out) {
  out.clear();
  if (!elements) {
    return false;
  }
  for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    // The stream is not compared: the same usage and index in two different streams still counts
    // as a duplicate.
    const bool duplicate = std::any_of(out.begin(), out.end(), [&](const D3DVERTEXELEMENT9& o) {
      return o.Usage == e.Usage && o.UsageIndex == e.UsageIndex;
    });
    // A refusal leaves the elements accepted so far in out, so its content is meaningful only
    // after true.
    if (i >= MAXD3DDECLLENGTH || e.Stream >= kMaxStreams || declTypeSize(e.Type) == 0 ||
        e.Method != D3DDECLMETHOD_DEFAULT || e.Usage > D3DDECLUSAGE_SAMPLE ||
        e.UsageIndex > MAXD3DDECLUSAGEINDEX || e.Offset % 4 != 0 || duplicate) {
      return false;
    }
    out.push_back(e);
  }
  return true;
}

VertexDeclaration::VertexDeclaration(ParentDevice& device, Holder holder,
                                     std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf)
    : DeviceChild(device, holder),
      elements_(std::move(elements)),
      fvf_(fvf),
      pretransformed_(std::any_of(
          elements_.begin(), elements_.end(),
          [](const D3DVERTEXELEMENT9& e) { return e.Usage == D3DDECLUSAGE_POSITIONT; })) {
  // The shift needs stream numbers below 32, which the limit of 16 ensures. Elements on streams 0
  // and 2 give the mask 5.
  for (const D3DVERTEXELEMENT9& e : elements_) {
    streams_ |= 1u << e.Stream;
  }
}

// The count includes the end marker. A caller can pass null elements to learn it first, then pass
// an array with room for that many, since no capacity is checked here.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
  if (!count) {
    return D3DERR_INVALIDCALL;
  }
  *count = static_cast<UINT>(elements_.size() + 1);
  if (elements) {
    std::copy(elements_.begin(), elements_.end(), elements);
    elements[elements_.size()] = D3DDECL_END();
  }
  return D3D_OK;
}

}  // namespace platform::d3d9
