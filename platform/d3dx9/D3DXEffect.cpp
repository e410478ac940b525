/*
 * Makes an effect from either compiled data or source text. Both routes end in one
 * EffectDescription, which is moved into EffectRuntime::create, and both collect their text in one
 * message string that is handed out once at the end.
 */
#include "platform/d3dx9/D3DXEffect.h"

#include <platform/d3dx9/D3DXEffectCompiler.h>
#include <platform/d3dx9/EffectBinary.h>
#include <platform/d3dx9/EffectRuntime.h>

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD /*Flags*/,
                         LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                         LPD3DXBUFFER* ppCompilationErrors) {
  using namespace platform::d3dx9;
  // Cleared before the argument checks, so a caller that ignores the result finds null rather than
  // a stale pointer.
  if (ppEffect) {
    *ppEffect = nullptr;
  }
  if (!pDevice || !pSrcData || !ppEffect) {
    handOutMessages("", ppCompilationErrors);
    return D3DERR_INVALIDCALL;
  }
  std::string messages;
  EffectDescription description;
  HRESULT hr = D3D_OK;
  if (isCompiledEffect(pSrcData, SrcDataLen)) {
    if (!readCompiledEffect(pSrcData, SrcDataLen, description)) {
      messages = "effect: error: the compiled effect is damaged\n";
      hr = D3DXERR_INVALIDDATA;
    }
  } else {
    EffectSource source;
    // The length bounds the text, so the source needs no terminating zero.
    const std::string_view text(static_cast<const char*>(pSrcData), SrcDataLen);
    // The order matters: completeEffect takes the source over by move, and runs only when parsing
    // has filled it.
    if (!parseEffect(text, pDefines, pInclude, source, messages) ||
        !completeEffect(std::move(source), description, messages)) {
      hr = E_FAIL;
    }
  }
  if (SUCCEEDED(hr)) {
    std::string error;
    hr = EffectRuntime::create(pDevice, std::move(description), pPool, ppEffect, error);
    // Tested apart from hr, and appended, so warnings from parsing stay in front of it.
    if (!error.empty()) {
      messages += "effect: error: " + error + "\n";
    }
  }
  handOutMessages(messages, ppCompilationErrors);
  return hr;
}
