/*
 * Puts a compiled effect description to work on a Direct3D 9 device behind the ID3DXEffect
 * interface. create() is the way in, since the constructor is private, and a separate build step
 * reports failure with a message. Callers then refer to parameters, techniques and passes by
 * handle, which the private lookups turn into indices into the table and vectors held here.
 * Drawing follows the D3DX order SetTechnique, Begin, BeginPass, EndPass, End, and the last
 * members hold the state of such a run.
 */
#pragma once
// Our ID3DXEffect: an effect made from a compiled description on one
// device (D3DXCreateEffect makes it).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXDeviceObject.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/EffectPassBinding.h>

namespace platform::d3dx9 {

class EffectRuntime final : public D3DXDeviceObject<ID3DXEffect> {
 public:
  // D3DXERR_INVALIDDATA (with a message) when the pool declares a shared
  // parameter otherwise or a pass cannot be bound.
  static HRESULT create(IDirect3DDevice9* device, EffectDescription description,
                        ID3DXEffectPool* pool, ID3DXEffect** effect, std::string& error);

  HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) override;
  HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) override;
  HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) override;
  HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) override;
  D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) override;
  D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override;
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) override;
  D3DXHANDLE GetParameterElement(D3DXHANDLE hParameter, UINT ElementIndex) override;
  D3DXHANDLE GetTechnique(UINT Index) override;
  D3DXHANDLE GetTechniqueByName(LPCSTR pName) override;
  D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) override;
  D3DXHANDLE GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) override;
  D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT Index) override;
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) override;

  HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override;
  HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) override;
  HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override;
  HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) override;
  HRESULT SetInt(D3DXHANDLE hParameter, INT n) override;
  HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) override;
  HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override;
  HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) override;
  HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) override;
  HRESULT GetFloatArray(D3DXHANDLE hParameter, FLOAT* pf, UINT Count) override;
  HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override;
  HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) override;
  HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) override;
  HRESULT GetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4* pVector, UINT Count) override;
  HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
  HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override;
  HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) override;
  HRESULT GetMatrixArray(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix, UINT Count) override;
  HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
  HRESULT GetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override;
  HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) override;
  HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override;
  HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) override;

  HRESULT GetPool(ID3DXEffectPool** ppPool) override;
  HRESULT SetTechnique(D3DXHANDLE hTechnique) override;
  D3DXHANDLE GetCurrentTechnique() override;
  BOOL IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) override;
  // By the D3DX contract this reports the number of passes, and BeginPass then takes a number
  // below that count, which is relative to the technique and no index into passes_.
  HRESULT Begin(UINT* pPasses, DWORD Flags) override;
  HRESULT BeginPass(UINT Pass) override;
  // D3DX asks for this call after a parameter is set between BeginPass and EndPass; without it the
  // next draw may still use the old value.
  HRESULT CommitChanges() override;
  HRESULT EndPass() override;
  HRESULT End() override;
  // The application calls this before IDirect3DDevice9::Reset and OnResetDevice after it.
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

 private:
  enum class HandleKind : std::uint8_t { Parameter, Technique, Pass };
  // The kind says which list the index counts in: a 3 is techniques_[3] for a Technique and
  // passes_[3] for a Pass.
  struct HandleTarget {
    HandleKind kind;
    std::uint32_t index;  // node, technique or pass
  };
  // The passes of all techniques lie in one flat vector, so a technique keeps a list of indices:
  // with passes {2, 3}, its pass 1 is passes_[3].
  struct TechniqueState {
    std::vector<std::uint32_t> annotations;
    std::vector<std::uint32_t> passes;  // indices into passes_
    std::vector<bool> used;             // by top-level parameter
  };
  struct PassState {
    // Not owned, so the Pass must outlive this state.
    const Pass* pass = nullptr;
    std::uint32_t technique = 0;
    std::vector<std::uint32_t> annotations;
    PassBinding binding;
    PassSent sent;
    std::string routine;  // what the shaders below run
    // Raw COM pointers: copying or destroying a PassState changes no reference count, so a
    // reference held here has to be dropped explicitly.
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
  };

  EffectRuntime(IDirect3DDevice9* device, EffectDescription description, ID3DXEffectPool* pool);
  // Private because lifetime goes by COM reference counting; outside code can neither delete an
  // effect nor put one on the stack.
  ~EffectRuntime() override;

  // Returns a result, which a constructor could not do.
  bool build(std::string& error);
  D3DXHANDLE handleOf(HandleKind kind, std::uint32_t index) const;
  bool target(D3DXHANDLE handle, HandleTarget& out) const;
  // For a handle given out: its index when it is of `kind`, else
  // kNoParameter; nothing for any other handle.
  std::optional<std::uint32_t> given(D3DXHANDLE handle, HandleKind kind) const;
  // D3DX lets callers pass a name where a handle is expected, and given() can tell the two apart.
  std::uint32_t node(D3DXHANDLE handle) const;  // kNoParameter when none
  std::uint32_t technique(D3DXHANDLE handle) const;
  std::uint32_t pass(D3DXHANDLE handle) const;
  const std::vector<std::uint32_t>* annotationsOf(D3DXHANDLE handle) const;
  D3DXHANDLE childNamed(const std::vector<std::uint32_t>& nodes, LPCSTR name, bool semantic) const;
  std::uint32_t elementsOf(std::uint32_t node) const;
  HRESULT setMatrices(D3DXHANDLE h, const D3DXMATRIX* m, UINT count, bool transpose);
  HRESULT getMatrices(D3DXHANDLE h, D3DXMATRIX* m, UINT count, bool transpose);
  void chooseShaders(PassState& pass);
  void releaseShaders(PassState& pass);

  ID3DXEffectPool* pool_;
  // Declared before table_ and passes_, so it is built before them and destroyed after them. Being
  // const, it also keeps pointers to its parts valid.
  const EffectDescription description_;
  ParameterTable table_;
  std::vector<TechniqueState> techniques_;
  std::vector<PassState> passes_;
  std::vector<HandleTarget> targets_;
  // A D3DXHANDLE is a const char pointer, so the address of a char can serve as one. The array
  // must not be reallocated while callers hold handles.
  std::unique_ptr<char[]> handles_;  // handle k is &handles_[k]
  std::uint32_t current_ = 0;        // technique of the next Begin

  // Between Begin and End.
  bool begun_ = false;
  // Separate from current_, which may already name another technique for the next Begin.
  std::uint32_t begunTechnique_ = 0;
  // -1 while no pass is active, since 0 is a valid pass.
  int activePass_ = -1;
  IDirect3DStateBlock9* saved_ = nullptr;
};

}  // namespace platform::d3dx9
