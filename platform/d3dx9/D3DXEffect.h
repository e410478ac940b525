#pragma once
// Direct3DX effects: compiling effect sources, effects with their
// parameters, techniques and passes, and pools of shared parameters.
//
//   ID3DXEffect* effect = nullptr;
//   ID3DXBuffer* errors = nullptr;
//   D3DXCreateEffect(device, text, length, macros, include, 0, pool, &effect, &errors);
//   effect->SetTechnique("Render2DAlpha");
//   effect->SetMatrix("g_View", &view);
//   UINT passes = 0;
//   effect->Begin(&passes, 0);
//   for (UINT p = 0; p < passes; ++p) {
//     effect->BeginPass(p);
//     device->DrawIndexedPrimitive(...);
//     effect->EndPass();
//   }
//   effect->End();
//
// HLSL cannot be compiled here. The compiler preprocesses the source and
// reads its declarations (EffectDeclarations.h); the compiled data is our
// own form of them (EffectBinary.h). Drawing follows README.md
// ("Effects"): a pass applies its state assignments, binds the parameters
// its shader functions reach (numbers to constant registers, samplers and
// their textures to sampler registers) and draws through the device's
// built-in shading routine named like the technique, or else like the
// pass's pixel or vertex shader function.
//
// Results: D3D_OK; D3DERR_INVALIDCALL for a bad argument, an unknown
// handle or name, or a call out of order; E_FAIL for a source that does
// not compile (the errors buffer tells why); D3DXERR_INVALIDDATA for
// compiled data that is not ours or is damaged.

#include <platform/d3dx9/D3DXBuffer.h>
#include <platform/d3dx9/D3DXErrors.h>
#include <platform/d3dx9/D3DXMatrix.h>
#include <platform/d3dx9/D3DXShader.h>
#include <platform/d3dx9/D3DXVector.h>

// Begin flags: with D3DXFX_DONOTSAVESTATE, End leaves the device's states
// as the passes set them; otherwise Begin saves them all and End restores.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;

struct D3DXEFFECT_DESC {
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

struct D3DXPARAMETER_DESC {
  LPCSTR Name;
  LPCSTR Semantic;  // null without one
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT Annotations;
  UINT StructMembers;
  DWORD Flags;
  UINT Bytes;  // numbers 4 each; a texture, string or sampler 4 per element
};

struct D3DXTECHNIQUE_DESC {
  LPCSTR Name;  // null for an unnamed technique
  UINT Passes;
  UINT Annotations;
};

struct D3DXPASS_DESC {
  LPCSTR Name;
  UINT Annotations;
  const DWORD* pVertexShaderFunction;  // always null: there is no shader code
  const DWORD* pPixelShaderFunction;
};

// Holds the parameters declared "shared" by the effects made with it: an
// effect made with a pool takes the pool's value of such a parameter (the
// first effect to declare it puts it there), so setting it on one effect
// sets it on all of them.
class ID3DXEffectPool : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0011, 0x0009, {'z', 'e', 'l', 'v', 'o', 'p', 'o', 'o'}};
};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

// Annotations are read-only: setting one is D3DERR_INVALIDCALL. Setters of
// numbers convert between bool, int and float (a float becomes an int by
// truncation, clamped; anything not 0 is true); a matrix's rows are its
// first rows of the 4x4 matrix, its columns the first columns.
class ID3DXBaseEffect : public IUnknown {
 public:
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) = 0;
  virtual HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) = 0;

  // hParameter null: the top-level parameters. Otherwise the members of a
  // structure or the elements of an array.
  virtual D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) = 0;
  // Semantics compare without regard to case.
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) = 0;
  virtual D3DXHANDLE GetParameterElement(D3DXHANDLE hParameter, UINT ElementIndex) = 0;
  virtual D3DXHANDLE GetTechnique(UINT Index) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR pName) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) = 0;
  virtual D3DXHANDLE GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) = 0;
  // hObject: a parameter, technique or pass.
  virtual D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT Index) = 0;
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) = 0;

  // The values as stored, 4 bytes per number; at most Bytes.
  virtual HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
  virtual HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) = 0;
  virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
  virtual HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) = 0;
  virtual HRESULT GetFloatArray(D3DXHANDLE hParameter, FLOAT* pf, UINT Count) = 0;
  // As many components of one element as it has, at most four.
  virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
  virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) = 0;
  virtual HRESULT GetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4* pVector, UINT Count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) = 0;
  virtual HRESULT GetMatrixArray(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix, UINT Count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT GetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
  // The text stays the effect's.
  virtual HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) = 0;
  // The effect holds a reference on the texture it is given; GetTexture
  // hands out one more.
  virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) = 0;
};

class ID3DXEffect : public ID3DXBaseEffect {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0012, 0x0009, {'z', 'e', 'l', 'v', 'o', 'e', 'f', 'x'}};

  // Null without a pool; otherwise one reference more.
  virtual HRESULT GetPool(ID3DXEffectPool** ppPool) = 0;
  // The technique of the next Begin (the first one to start with); a
  // running Begin keeps its own.
  virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  // Whether a pass of the technique (null: the current one) reaches the
  // parameter (a member or element counts as its whole parameter).
  virtual BOOL IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) = 0;
  virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
  virtual HRESULT BeginPass(UINT Pass) = 0;
  // Inside a pass: hands the values set since to the device.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Before and after a device reset. OnLostDevice ends a running Begin
  // (without restoring states) and lets go of textures in the default pool
  // that parameters hold, so that the reset can succeed. Both may be called
  // any number of times.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXEFFECT = ID3DXEffect*;

class ID3DXEffectCompiler : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0013, 0x0009, {'z', 'e', 'l', 'v', 'o', 'f', 'x', 'c'}};

  // Checks what the declarations refer to (shader functions, parameters
  // named by states) and hands out the compiled data.
  virtual HRESULT CompileEffect(DWORD Flags, LPD3DXBUFFER* ppEffect, LPD3DXBUFFER* ppErrorMsgs) = 0;
};
using LPD3DXEFFECTCOMPILER = ID3DXEffectCompiler*;

// Preprocesses the source and reads its declarations; syntax errors and
// includes that cannot be opened fail here, with their text in
// *ppParseErrors (also warnings on success; null when there are none).
HRESULT D3DXCreateEffectCompiler(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                                 LPD3DXINCLUDE pInclude, DWORD Flags,
                                 LPD3DXEFFECTCOMPILER* ppCompiler, LPD3DXBUFFER* ppParseErrors);

// pSrcData: compiled data (the macros and include are then not used) or a
// source, compiled first. pPool may be null.
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags,
                         LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                         LPD3DXBUFFER* ppCompilationErrors);

HRESULT D3DXCreateEffectPool(LPD3DXEFFECTPOOL* ppPool);
