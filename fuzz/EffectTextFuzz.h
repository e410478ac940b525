#pragma once
// What the fuzz target of effect texts (".fx") does with one input; the
// unit tests run the kept inputs through the same function.
//
// The input is an effect's text, taken as the program's effects take it
// (decoded as a file would be, then single-byte): compiled by the effect
// compiler, and what it compiled made into an effect on the caller's
// device. Every parameter (at most 64) is described and its value read,
// every technique (at most 8) and its passes described, and each technique
// begun and its passes (at most 8) run and ended.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <core/AnsiConversion.h>
#include <core/File.h>
#include <core/Retained.h>
#include <platform/d3dx9/D3DXEffect.h>

namespace fuzz {

inline void walkParameters(ID3DXEffect& effect, UINT count) {
  for (UINT i = 0; i < count && i < 64; ++i) {
    D3DXHANDLE parameter = effect.GetParameter(nullptr, i);
    D3DXPARAMETER_DESC description;
    effect.GetParameterDesc(parameter, &description);
    float values[16] = {};
    effect.GetValue(parameter, values, sizeof(values));
    effect.GetAnnotation(parameter, 0);
    effect.GetParameterElement(parameter, 0);
  }
}

inline void runTechnique(ID3DXEffect& effect, D3DXHANDLE technique) {
  D3DXTECHNIQUE_DESC description;
  if (FAILED(effect.GetTechniqueDesc(technique, &description))) {
    return;
  }
  for (UINT p = 0; p < description.Passes && p < 8; ++p) {
    D3DXPASS_DESC pass;
    effect.GetPassDesc(effect.GetPass(technique, p), &pass);
  }
  UINT passes = 0;
  if (FAILED(effect.SetTechnique(technique)) || FAILED(effect.Begin(&passes, 0))) {
    return;
  }
  for (UINT p = 0; p < passes && p < 8; ++p) {
    if (SUCCEEDED(effect.BeginPass(p))) {
      effect.CommitChanges();
      effect.EndPass();
    }
  }
  effect.End();
}

inline void effectText(IDirect3DDevice9* device, const std::uint8_t* data, std::size_t size) {
  const std::string text =
      Zelvo::wideToAnsi(Zelvo::decodeFileText(std::span<const std::uint8_t>(data, size)));
  Zelvo::Retained<ID3DXEffectCompiler> compiler;
  Zelvo::Retained<ID3DXBuffer> errors;
  if (FAILED(D3DXCreateEffectCompiler(text.c_str(), static_cast<UINT>(text.size()), nullptr,
                                      nullptr, 0, compiler.out(), errors.out()))) {
    return;
  }
  Zelvo::Retained<ID3DXBuffer> compiled;
  errors.reset();
  if (FAILED(compiler->CompileEffect(0, compiled.out(), errors.out()))) {
    return;
  }
  Zelvo::Retained<ID3DXEffect> effect;
  errors.reset();
  if (FAILED(D3DXCreateEffect(device, compiled->GetBufferPointer(), compiled->GetBufferSize(),
                              nullptr, nullptr, 0, nullptr, effect.out(), errors.out()))) {
    return;
  }
  D3DXEFFECT_DESC description;
  if (FAILED(effect->GetDesc(&description))) {
    return;
  }
  walkParameters(*effect, description.Parameters);
  for (UINT t = 0; t < description.Techniques && t < 8; ++t) {
    runTechnique(*effect, effect->GetTechnique(t));
  }
  effect->OnLostDevice();
  effect->OnResetDevice();
}

}  // namespace fuzz
