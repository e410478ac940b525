#pragma once
// What effect sources and compiled effects share: preprocessor macros, the
// include callback, compile flags, handles and the parameter kinds, with
// Direct3DX's names and values.

#include <platform/d3d9/D3D9.h>

// Compile flags. Our compiler accepts every flag and needs none: debugging
// and optimisation change nothing in what it produces.
constexpr DWORD D3DXSHADER_DEBUG = 0x00000001;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x00000004;
constexpr DWORD D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY = 0x00001000;

// One "#define Name Definition" handed to a compiler; an array of them ends
// with an entry whose Name is null. A null Definition defines an empty macro.
struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE : DWORD {
  D3DXINC_LOCAL = 0,   // #include "name"
  D3DXINC_SYSTEM = 1,  // #include <name>
};

// The caller's access to included files. Open hands out the file's bytes
// (which stay the caller's until the matching Close); pParentData is the
// data of the file that includes it, null for the source itself.
class ID3DXInclude {
 public:
  virtual HRESULT Open(D3DXINCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData,
                       LPCVOID* ppData, UINT* pBytes) = 0;
  virtual HRESULT Close(LPCVOID pData) = 0;

 protected:
  ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

// Names a parameter, technique, pass or annotation of one effect. Wherever a
// handle is taken, the name of a top-level parameter or technique may be
// given instead; a handle of another effect is taken for a name.
using D3DXHANDLE = LPCSTR;

enum D3DXPARAMETER_CLASS : DWORD {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : DWORD {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_STRING = 4,
  D3DXPT_TEXTURE = 5,
  D3DXPT_TEXTURE1D = 6,
  D3DXPT_TEXTURE2D = 7,
  D3DXPT_TEXTURE3D = 8,
  D3DXPT_TEXTURECUBE = 9,
  D3DXPT_SAMPLER = 10,
  D3DXPT_SAMPLER1D = 11,
  D3DXPT_SAMPLER2D = 12,
  D3DXPT_SAMPLER3D = 13,
  D3DXPT_SAMPLERCUBE = 14,
};

// D3DXPARAMETER_DESC::Flags.
constexpr DWORD D3DX_PARAMETER_SHARED = 1;      // shared with the effects of its pool
constexpr DWORD D3DX_PARAMETER_LITERAL = 2;     // a constant: an annotation's value
constexpr DWORD D3DX_PARAMETER_ANNOTATION = 4;  // an annotation
