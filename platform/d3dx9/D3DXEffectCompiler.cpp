/*
 * Turns effect source into compiled data in two stages. Creating the compiler object runs
 * parseEffect, which preprocesses and reads declarations; CompileEffect later runs completeEffect,
 * which resolves references, and then serialises the description. The object keeps the parsed
 * source between the two, and each stage reports through its own message string and
 * handOutMessages.
 */
#include "platform/d3dx9/D3DXEffectCompiler.h"

#include <platform/d3dx9/EffectBinary.h>
#include <platform/d3dx9/EffectResolver.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {
namespace {

class EffectCompiler final : public win32::ComObject<ID3DXEffectCompiler> {
 public:
  explicit EffectCompiler(EffectSource source) : source_(std::move(source)) {}

  HRESULT CompileEffect(DWORD Flags, LPD3DXBUFFER* ppEffect, LPD3DXBUFFER* ppErrorMsgs) override {
    if (ppEffect) {
      *ppEffect = nullptr;
    }
    std::string messages;
    EffectDescription description;
    // Passes a copy of source_, since resolving works on the source itself and completeEffect
    // moves the description out of it. The stored one stays as parsed, so CompileEffect can be
    // called again with other flags.
    if (!ppEffect || !completeEffect(source_, description, messages)) {
      handOutMessages(messages, ppErrorMsgs);
      // Both failures share this branch: a null ppEffect is a bad argument, anything else is a
      // source that did not resolve.
      return ppEffect ? E_FAIL : D3DERR_INVALIDCALL;
    }
    const std::vector<std::uint8_t> bytes = writeCompiledEffect(description, Flags);
    *ppEffect = makeBuffer(bytes.data(), bytes.size());
    // Also reached on success, so that warnings get to the caller.
    handOutMessages(messages, ppErrorMsgs);
    return *ppEffect ? D3D_OK : E_OUTOFMEMORY;
  }

 private:
  const EffectSource source_;
};

}  // namespace

bool parseEffect(std::string_view source, const D3DXMACRO* macros, ID3DXInclude* include,
                 EffectSource& out, std::string& messages) {
  PreprocessedSource preprocessed;
  // Declarations are read only if preprocessing succeeded; both steps write to the same messages.
  return preprocessEffect(source, macros, include, preprocessed, messages) &&
         readDeclarations(preprocessed, out, messages);
}

// Takes the source by value, so the caller decides between copying it and moving it in. On failure
// out is left untouched.
bool completeEffect(EffectSource source, EffectDescription& out, std::string& messages) {
  if (!resolveEffect(source, messages)) {
    return false;
  }
  out = std::move(source.description);
  return true;
}

// A null out is allowed and drops the text. Otherwise *out is always written, so the early error
// paths call this too, to leave no stale pointer behind.
void handOutMessages(const std::string& messages, ID3DXBuffer** out) {
  if (out) {
    *out = messages.empty() ? nullptr : makeTextBuffer(messages);
  }
}

}  // namespace platform::d3dx9

HRESULT D3DXCreateEffectCompiler(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                                 LPD3DXINCLUDE pInclude, DWORD /*Flags*/,
                                 LPD3DXEFFECTCOMPILER* ppCompiler, LPD3DXBUFFER* ppParseErrors) {
  using namespace platform::d3dx9;
  if (ppCompiler) {
    *ppCompiler = nullptr;
  }
  if (!ppCompiler || (!pSrcData && SrcDataLen > 0)) {
    handOutMessages("", ppParseErrors);
    return D3DERR_INVALIDCALL;
  }
  EffectSource source;
  std::string messages;
  const bool ok = parseEffect(std::string_view(pSrcData ? pSrcData : "", SrcDataLen), pDefines,
                              pInclude, source, messages);
  handOutMessages(messages, ppParseErrors);
  if (!ok) {
    return E_FAIL;
  }
  *ppCompiler = new EffectCompiler(std::move(source));
  return D3D_OK;
}
