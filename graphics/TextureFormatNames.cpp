/*
 * Translates definition words to Direct3D values through three constant tables, all searched by
 * the same template. The public functions only choose the table.
 */
#include "graphics/TextureFormatNames.h"

#include <array>
#include <string_view>

#include <platform/d3dx9/D3DXTexture.h>

namespace Zelvo {
namespace {

template <class Value>
struct Name {
  std::wstring_view name;
  Value value;
};

// Goes through the table in order and writes `out` only on a match, which lets callers pass a
// variable that already holds their default.
template <class Value, std::size_t Count>
bool lookUp(const std::array<Name<Value>, Count>& table, const std::wstring& name, Value& out) {
  for (const Name<Value>& entry : table) {
    if (entry.name == name) {
      out = entry.value;
      return true;
    }
  }
  return false;
}

// The count must equal the number of rows: with too few rows the rest would be entries with an
// empty name, and an empty word would match them.
constexpr std::array<Name<DWORD>, 4> kUsages{{
    {L"RENDERTARGET", D3DUSAGE_RENDERTARGET},
    {L"DEPTHSTENCIL", D3DUSAGE_DEPTHSTENCIL},
    {L"DYNAMIC", D3DUSAGE_DYNAMIC},
    {L"AUTOGENMIPMAP", D3DUSAGE_AUTOGENMIPMAP},
}};

constexpr std::array<Name<D3DPOOL>, 4> kPools{{
    {L"DEFAULT", D3DPOOL_DEFAULT},
    {L"MANAGED", D3DPOOL_MANAGED},
    {L"SYSTEMMEM", D3DPOOL_SYSTEMMEM},
    {L"SCRATCH", D3DPOOL_SCRATCH},
}};

// NONE is a filter value of its own, not 0, so it has to be in the table like the others.
constexpr std::array<Name<DWORD>, 5> kFilters{{
    {L"NONE", D3DX_FILTER_NONE},
    {L"POINT", D3DX_FILTER_POINT},
    {L"LINEAR", D3DX_FILTER_LINEAR},
    {L"TRIANGLE", D3DX_FILTER_TRIANGLE},
    {L"BOX", D3DX_FILTER_BOX},
}};

}  // namespace

bool getUsageFromString(const std::wstring& name, DWORD& usage) {
  return lookUp(kUsages, name, usage);
}

bool getPoolFromString(const std::wstring& name, D3DPOOL& pool) {
  return lookUp(kPools, name, pool);
}

bool getFilterFromString(const std::wstring& name, DWORD& filter) {
  return lookUp(kFilters, name, filter);
}

}  // namespace Zelvo
