/*
 * Runs a compiled effect on a Direct3D 9 device: it answers lookups, stores parameter values and
 * draws passes. build() fills the parameter table, then flat lists of techniques and passes, and
 * gives each entry a handle; lookups turn a handle or a name back into an index, and value calls
 * pass that index to the table. Drawing goes Begin, BeginPass, optional CommitChanges, EndPass,
 * End. BeginPass picks a shading routine for the pass, sets its shaders and applies its states and
 * parameter values. The begun flag, begun technique and active pass enforce that order.
 */
#include "platform/d3dx9/EffectRuntime.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3dx9/D3DXEffectPool.h>
#include <platform/d3dx9/EffectStates.h>

namespace platform::d3dx9 {
namespace {

constexpr const char* kCreator = "Zelvo effect compiler";
// A pass with neither a technique name nor shader functions draws with
// the fallback routine: no routine can be registered under this name,
// since effect sources cannot write it.
constexpr const char* kUnnamedRoutine = "<unnamed>";

// The pointer refers into the string itself, so it lasts only as long as the effect's description
// does.
LPCSTR nameOrNull(const std::string& name) {
  return name.empty() ? nullptr : name.c_str();
}

// The position of the first of `items` whose name `handle` is, read as a
// name; kNoParameter for none.
template <class Item>
std::uint32_t positionNamed(const std::vector<Item>& items, D3DXHANDLE handle) {
  if (!handle) {
    return kNoParameter;
  }
  for (std::uint32_t k = 0; k < items.size(); ++k) {
    if (items[k].name == handle) {
      return k;
    }
  }
  return kNoParameter;
}

}  // namespace

// On failure `effect` is left unwritten and `error` holds what build() reported. The half-built
// object goes through Release, so the destructor has to cope with a build that stopped at any
// step.
HRESULT EffectRuntime::create(IDirect3DDevice9* device, EffectDescription description,
                              ID3DXEffectPool* pool, ID3DXEffect** effect, std::string& error) {
  auto* made = new EffectRuntime(device, std::move(description), pool);
  if (!made->build(error)) {
    made->Release();
    return D3DXERR_INVALIDDATA;
  }
  *effect = made;
  return D3D_OK;
}

EffectRuntime::EffectRuntime(IDirect3DDevice9* device, EffectDescription description,
                             ID3DXEffectPool* pool)
    : D3DXDeviceObject(device), pool_(pool), description_(std::move(description)) {
  // The effect holds its own reference to the pool until the destructor, which also keeps the pool
  // alive for the sharing function in build().
  if (pool_) {
    pool_->AddRef();
  }
}

EffectRuntime::~EffectRuntime() {
  // An effect destroyed between Begin and End drops the saved states without applying them.
  if (saved_) {
    saved_->Release();
  }
  for (PassState& p : passes_) {
    releaseShaders(p);
  }
  if (pool_) {
    pool_->Release();
  }
}

// The order matters: annotations are added to a table that is already built, and handles are laid
// out only once the nodes, techniques and passes are complete. A node added later would shift the
// handles of the techniques and passes.
bool EffectRuntime::build(std::string& error) {
  ParameterTable::Share share;
  // Without a usable pool `share` stays empty, and the table is built with no sharing function.
  if (EffectPool* pool = effectPoolOf(pool_)) {
    share = [pool](const Parameter& p, std::string& e) { return pool->share(p, e); };
  }
  if (!table_.build(description_.parameters, share, error)) {
    return false;
  }
  const std::size_t parameterCount = description_.parameters.size();
  for (std::uint32_t t = 0; t < description_.techniques.size(); ++t) {
    const Technique& technique = description_.techniques[t];
    TechniqueState state;
    state.annotations = table_.addAnnotations(technique.annotations);
    state.used.assign(parameterCount, false);
    for (const Pass& pass : technique.passes) {
      PassState p;
      // Points into description_, whose technique and pass vectors must therefore not change after
      // this.
      p.pass = &pass;
      p.technique = t;
      p.annotations = table_.addAnnotations(pass.annotations);
      if (!bindPass(pass, description_.parameters, table_, p.binding, error)) {
        return false;
      }
      // A technique uses a parameter as soon as one of its passes does; IsParameterUsed reads
      // these flags.
      for (std::uint32_t k : p.binding.used) {
        state.used[k] = true;
      }
      // Passes of all techniques lie in one list, and the technique keeps their positions. If the
      // first technique has two passes, the second one's first pass is at 2.
      state.passes.push_back(static_cast<std::uint32_t>(passes_.size()));
      passes_.push_back(std::move(p));
    }
    techniques_.push_back(std::move(state));
  }
  // Parameters, techniques, passes: handleOf() computes offsets from this same order, so the two
  // must change together.
  for (std::uint32_t k = 0; k < table_.nodes().size(); ++k) {
    targets_.push_back({HandleKind::Parameter, k});
  }
  for (std::uint32_t k = 0; k < techniques_.size(); ++k) {
    targets_.push_back({HandleKind::Technique, k});
  }
  for (std::uint32_t k = 0; k < passes_.size(); ++k) {
    targets_.push_back({HandleKind::Pass, k});
  }
  // A handle is the address of one char in this block, and only the address carries meaning. The
  // extra char keeps the block from being empty when there are no targets.
  handles_ = std::make_unique<char[]>(targets_.size() + 1);
  return true;
}

// ---- handles

D3DXHANDLE EffectRuntime::handleOf(HandleKind kind, std::uint32_t index) const {
  // With 10 nodes and 2 techniques, parameter 3 is at offset 3, technique 1 at 10 + 1 = 11 and
  // pass 1 at 10 + 2 + 1 = 13.
  std::size_t offset = index;
  if (kind != HandleKind::Parameter) {
    offset += table_.nodes().size();
  }
  if (kind == HandleKind::Pass) {
    offset += techniques_.size();
  }
  return handles_.get() + offset;
}

// Tells handles of this effect from other pointers, such as names, by whether the address lies
// inside the block. It does not read what the pointer refers to.
bool EffectRuntime::target(D3DXHANDLE handle, HandleTarget& out) const {
  const char* first = handles_.get();
  // std::less gives a total order even for pointers into unrelated memory, which the built-in <
  // does not promise.
  const std::less<const char*> before;
  if (!handle || before(handle, first) || !before(handle, first + targets_.size())) {
    return false;
  }
  out = targets_[static_cast<std::size_t>(handle - first)];
  return true;
}

// Three outcomes: no value if the pointer is not one of this effect's handles, so the caller may
// read it as a name; kNoParameter if it is a handle of another kind; otherwise the index. Keeping
// the first two apart stops a technique's handle from being tried as a parameter name.
std::optional<std::uint32_t> EffectRuntime::given(D3DXHANDLE handle, HandleKind kind) const {
  HandleTarget t{};
  if (!target(handle, t)) {
    return std::nullopt;
  }
  return t.kind == kind ? t.index : kNoParameter;
}

std::uint32_t EffectRuntime::node(D3DXHANDLE handle) const {
  if (const std::optional<std::uint32_t> index = given(handle, HandleKind::Parameter)) {
    return *index;
  }
  // A pointer that is no handle is taken as a top-level parameter's name, so it must be a
  // terminated string.
  return handle ? table_.topLevelNamed(handle) : kNoParameter;
}

std::uint32_t EffectRuntime::technique(D3DXHANDLE handle) const {
  if (const std::optional<std::uint32_t> index = given(handle, HandleKind::Technique)) {
    return *index;
  }
  return positionNamed(description_.techniques, handle);
}

std::uint32_t EffectRuntime::pass(D3DXHANDLE handle) const {
  // Unlike parameters and techniques, passes are not found by name here: a name alone does not say
  // which technique is meant.
  return given(handle, HandleKind::Pass).value_or(kNoParameter);
}

const std::vector<std::uint32_t>* EffectRuntime::annotationsOf(D3DXHANDLE handle) const {
  HandleTarget t{};
  if (!target(handle, t)) {
    // For a name, parameters are tried before techniques, so a parameter hides a technique of the
    // same name. Passes are reached by handle only.
    if (const std::uint32_t n = node(handle); n != kNoParameter) {
      return &table_.nodes()[n].annotations;
    }
    const std::uint32_t k = technique(handle);
    return k == kNoParameter ? nullptr : &techniques_[k].annotations;
  }
  switch (t.kind) {
    case HandleKind::Parameter:
      return &table_.nodes()[t.index].annotations;
    case HandleKind::Technique:
      return &techniques_[t.index].annotations;
    case HandleKind::Pass:
      return &passes_[t.index].annotations;
  }
  return nullptr;
}

D3DXHANDLE EffectRuntime::childNamed(const std::vector<std::uint32_t>& nodes, LPCSTR name,
                                     bool semantic) const {
  if (!name) {
    return nullptr;
  }
  for (std::uint32_t n : nodes) {
    const D3DXPARAMETER_DESC& d = table_.nodes()[n].desc;
    // Semantics match regardless of case and names exactly. A node without a semantic is passed
    // over, and the first match wins.
    const bool match = semantic ? d.Semantic && equalsIgnoringCase(d.Semantic, name)
                                : std::strcmp(d.Name, name) == 0;
    if (match) {
      return handleOf(HandleKind::Parameter, n);
    }
  }
  return nullptr;
}

std::uint32_t EffectRuntime::elementsOf(std::uint32_t n) const {
  // A parameter that is no array has 0 Elements but still holds one value, so it counts as 1 when
  // array calls check their Count.
  return std::max<UINT>(1, table_.nodes()[n].desc.Elements);
}

// ---- descriptions and lookups

HRESULT EffectRuntime::GetDesc(D3DXEFFECT_DESC* pDesc) {
  if (!pDesc) {
    return D3DERR_INVALIDCALL;
  }
  pDesc->Creator = kCreator;
  // Counts top-level parameters only; members, elements and annotations are nodes too but are not
  // included.
  pDesc->Parameters = static_cast<UINT>(table_.topLevel().size());
  pDesc->Techniques = static_cast<UINT>(techniques_.size());
  pDesc->Functions = static_cast<UINT>(description_.functions.size());
  return D3D_OK;
}

HRESULT EffectRuntime::GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) {
  const std::uint32_t n = node(hParameter);
  if (!pDesc || n == kNoParameter) {
    return D3DERR_INVALIDCALL;
  }
  *pDesc = table_.nodes()[n].desc;
  return D3D_OK;
}

HRESULT EffectRuntime::GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) {
  const std::uint32_t t = technique(hTechnique);
  if (!pDesc || t == kNoParameter) {
    return D3DERR_INVALIDCALL;
  }
  pDesc->Name = nameOrNull(description_.techniques[t].name);
  pDesc->Passes = static_cast<UINT>(techniques_[t].passes.size());
  pDesc->Annotations = static_cast<UINT>(techniques_[t].annotations.size());
  return D3D_OK;
}

HRESULT EffectRuntime::GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) {
  const std::uint32_t p = pass(hPass);
  if (!pDesc || p == kNoParameter) {
    return D3DERR_INVALIDCALL;
  }
  pDesc->Name = nameOrNull(passes_[p].pass->name);
  pDesc->Annotations = static_cast<UINT>(passes_[p].annotations.size());
  // Passes draw with shaders chosen at BeginPass, so there is no function code to hand out here.
  pDesc->pVertexShaderFunction = nullptr;
  pDesc->pPixelShaderFunction = nullptr;
  return D3D_OK;
}

D3DXHANDLE EffectRuntime::GetParameter(D3DXHANDLE hParameter, UINT Index) {
  // A null handle means the effect itself, and Index then runs over the top-level parameters;
  // otherwise it runs over the children of the given one.
  if (!hParameter) {
    return Index < table_.topLevel().size()
               ? handleOf(HandleKind::Parameter, table_.topLevel()[Index])
               : nullptr;
  }
  const std::uint32_t n = node(hParameter);
  if (n == kNoParameter || Index >= table_.nodes()[n].children.size()) {
    return nullptr;
  }
  return handleOf(HandleKind::Parameter, table_.nodes()[n].children[Index]);
}

D3DXHANDLE EffectRuntime::GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) {
  if (!hParameter) {
    return childNamed(table_.topLevel(), pName, false);
  }
  const std::uint32_t n = node(hParameter);
  return n == kNoParameter ? nullptr : childNamed(table_.nodes()[n].children, pName, false);
}

D3DXHANDLE EffectRuntime::GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) {
  if (!hParameter) {
    return childNamed(table_.topLevel(), pSemantic, true);
  }
  const std::uint32_t n = node(hParameter);
  return n == kNoParameter ? nullptr : childNamed(table_.nodes()[n].children, pSemantic, true);
}

D3DXHANDLE EffectRuntime::GetParameterElement(D3DXHANDLE hParameter, UINT ElementIndex) {
  const std::uint32_t n = node(hParameter);
  // The test is against Elements and not the number of children, so a struct that is no array has
  // no elements although it has children.
  if (n == kNoParameter || ElementIndex >= table_.nodes()[n].desc.Elements) {
    return nullptr;
  }
  return handleOf(HandleKind::Parameter, table_.nodes()[n].children[ElementIndex]);
}

D3DXHANDLE EffectRuntime::GetTechnique(UINT Index) {
  return Index < techniques_.size() ? handleOf(HandleKind::Technique, Index) : nullptr;
}

D3DXHANDLE EffectRuntime::GetTechniqueByName(LPCSTR pName) {
  if (!pName) {
    return nullptr;
  }
  // Takes only names. Functions that go through technique() accept a handle or a name.
  for (std::uint32_t k = 0; k < description_.techniques.size(); ++k) {
    if (description_.techniques[k].name == pName) {
      return handleOf(HandleKind::Technique, k);
    }
  }
  return nullptr;
}

D3DXHANDLE EffectRuntime::GetPass(D3DXHANDLE hTechnique, UINT Index) {
  const std::uint32_t t = technique(hTechnique);
  if (t == kNoParameter || Index >= techniques_[t].passes.size()) {
    return nullptr;
  }
  // Index counts within the technique; the handle is made from the position in the common pass
  // list.
  return handleOf(HandleKind::Pass, techniques_[t].passes[Index]);
}

D3DXHANDLE EffectRuntime::GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) {
  const std::uint32_t t = technique(hTechnique);
  if (t == kNoParameter || !pName) {
    return nullptr;
  }
  for (std::uint32_t p : techniques_[t].passes) {
    if (passes_[p].pass->name == pName) {
      return handleOf(HandleKind::Pass, p);
    }
  }
  return nullptr;
}

D3DXHANDLE EffectRuntime::GetAnnotation(D3DXHANDLE hObject, UINT Index) {
  const std::vector<std::uint32_t>* list = annotationsOf(hObject);
  return list && Index < list->size() ? handleOf(HandleKind::Parameter, (*list)[Index]) : nullptr;
}

D3DXHANDLE EffectRuntime::GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) {
  const std::vector<std::uint32_t>* list = annotationsOf(hObject);
  return list ? childNamed(*list, pName, false) : nullptr;
}

// ---- values

HRESULT EffectRuntime::SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) {
  // The handle is not checked here: for an unknown one the table receives kNoParameter. The same
  // holds for the single-value calls below.
  return table_.setRaw(node(hParameter), pData, Bytes);
}

HRESULT EffectRuntime::GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) {
  return table_.getRaw(node(hParameter), pData, Bytes);
}

HRESULT EffectRuntime::SetBool(D3DXHANDLE hParameter, BOOL b) {
  // The last two arguments are the first number and how many follow, here just the first one. The
  // scalar kind names the type of the caller's data, not the parameter's.
  return table_.setNumbers(node(hParameter), Scalar::Bool, &b, 0, 1);
}

HRESULT EffectRuntime::GetBool(D3DXHANDLE hParameter, BOOL* pb) {
  return table_.getNumbers(node(hParameter), Scalar::Bool, pb, 0, 1);
}

HRESULT EffectRuntime::SetInt(D3DXHANDLE hParameter, INT n) {
  return table_.setNumbers(node(hParameter), Scalar::Int, &n, 0, 1);
}

HRESULT EffectRuntime::GetInt(D3DXHANDLE hParameter, INT* pn) {
  return table_.getNumbers(node(hParameter), Scalar::Int, pn, 0, 1);
}

HRESULT EffectRuntime::SetFloat(D3DXHANDLE hParameter, FLOAT f) {
  return table_.setNumbers(node(hParameter), Scalar::Float, &f, 0, 1);
}

HRESULT EffectRuntime::GetFloat(D3DXHANDLE hParameter, FLOAT* pf) {
  return table_.getNumbers(node(hParameter), Scalar::Float, pf, 0, 1);
}

HRESULT EffectRuntime::SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) {
  // Count is in floats, not in elements, and always starts at the parameter's first number.
  return table_.setNumbers(node(hParameter), Scalar::Float, pf, 0, Count);
}

HRESULT EffectRuntime::GetFloatArray(D3DXHANDLE hParameter, FLOAT* pf, UINT Count) {
  return table_.getNumbers(node(hParameter), Scalar::Float, pf, 0, Count);
}

HRESULT EffectRuntime::SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) {
  return SetVectorArray(hParameter, pVector, 1);
}

HRESULT EffectRuntime::GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) {
  return GetVectorArray(hParameter, pVector, 1);
}

HRESULT EffectRuntime::SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector,
                                      UINT Count) {
  const std::uint32_t n = node(hParameter);
  if (n == kNoParameter || !pVector || Count > elementsOf(n)) {
    return D3DERR_INVALIDCALL;
  }
  // perElement is the distance between elements in numbers. For an array of float3 it is 3: vector
  // 2 goes to numbers 6 to 8 and its w is dropped. With more than 4 numbers per element, only the
  // first 4 of each are written.
  const std::uint32_t per = table_.nodes()[n].perElement;
  for (UINT i = 0; i < Count; ++i) {
    const float v[4] = {pVector[i].x, pVector[i].y, pVector[i].z, pVector[i].w};
    const HRESULT hr = table_.setNumbers(n, Scalar::Float, v, i * per, std::min(4u, per));
    // Vectors before the failing one stay written.
    if (FAILED(hr)) {
      return hr;
    }
  }
  return D3D_OK;
}

HRESULT EffectRuntime::GetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4* pVector, UINT Count) {
  const std::uint32_t n = node(hParameter);
  if (n == kNoParameter || !pVector || Count > elementsOf(n)) {
    return D3DERR_INVALIDCALL;
  }
  const std::uint32_t per = table_.nodes()[n].perElement;
  for (UINT i = 0; i < Count; ++i) {
    // Components the parameter lacks are returned as 0, so a float3 gives w = 0.
    float v[4] = {0, 0, 0, 0};
    const HRESULT hr = table_.getNumbers(n, Scalar::Float, v, i * per, std::min(4u, per));
    if (FAILED(hr)) {
      return hr;
    }
    pVector[i] = D3DXVECTOR4(v[0], v[1], v[2], v[3]);
  }
  return D3D_OK;
}

HRESULT EffectRuntime::setMatrices(D3DXHANDLE h, const D3DXMATRIX* m, UINT count, bool transpose) {
  const std::uint32_t n = node(h);
  if (n == kNoParameter || !m || count > elementsOf(n)) {
    return D3DERR_INVALIDCALL;
  }
  // A count of 0 succeeds without reaching the table, but the handle and the pointer must still be
  // valid.
  return count == 0 ? D3D_OK : table_.setMatrices(n, m, count, transpose);
}

HRESULT EffectRuntime::getMatrices(D3DXHANDLE h, D3DXMATRIX* m, UINT count, bool transpose) {
  const std::uint32_t n = node(h);
  if (n == kNoParameter || !m || count > elementsOf(n)) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& p = table_.nodes()[n];
  // Limited to 4 by 4, the size of a D3DXMATRIX, so that `values` with its 16 floats is large
  // enough.
  const UINT rows = std::min(4u, p.desc.Rows), columns = std::min(4u, p.desc.Columns);
  for (UINT i = 0; i < count; ++i) {
    float values[16] = {};
    const HRESULT hr =
        table_.getNumbers(n, Scalar::Float, values, i * p.perElement, rows * columns);
    if (FAILED(hr)) {
      return hr;
    }
    D3DXMATRIX out;  // zero
    // The numbers lie row by row without gaps. For 3 rows and 4 columns, row 1, column 2 is
    // values[1 * 4 + 2] = values[6]; it goes to m[1][2], or to m[2][1] when transposed. Cells
    // outside the parameter's size stay 0.
    for (UINT r = 0; r < rows; ++r) {
      for (UINT c = 0; c < columns; ++c) {
        (transpose ? out.m[c][r] : out.m[r][c]) = values[r * columns + c];
      }
    }
    m[i] = out;
  }
  return D3D_OK;
}

HRESULT EffectRuntime::SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) {
  return setMatrices(hParameter, pMatrix, 1, false);
}

HRESULT EffectRuntime::GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) {
  return getMatrices(hParameter, pMatrix, 1, false);
}

HRESULT EffectRuntime::SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix,
                                      UINT Count) {
  return setMatrices(hParameter, pMatrix, Count, false);
}

HRESULT EffectRuntime::GetMatrixArray(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix, UINT Count) {
  return getMatrices(hParameter, pMatrix, Count, false);
}

HRESULT EffectRuntime::SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) {
  return setMatrices(hParameter, pMatrix, 1, true);
}

HRESULT EffectRuntime::GetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) {
  return getMatrices(hParameter, pMatrix, 1, true);
}

HRESULT EffectRuntime::GetString(D3DXHANDLE hParameter, LPCSTR* ppString) {
  return table_.getString(node(hParameter), ppString);
}

HRESULT EffectRuntime::SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) {
  return table_.setTexture(node(hParameter), pTexture);
}

HRESULT EffectRuntime::GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) {
  const std::uint32_t n = node(hParameter);
  // The type is checked here because the table's texture() returns a bare pointer, in which a
  // wrong type could not be told from an unset texture.
  if (!ppTexture || n == kNoParameter || !isTexture(table_.nodes()[n].desc.Type)) {
    return D3DERR_INVALIDCALL;
  }
  *ppTexture = table_.texture(n);
  // The caller gets a reference of its own and must release it. A texture parameter with nothing
  // set succeeds with null.
  if (*ppTexture) {
    (*ppTexture)->AddRef();
  }
  return D3D_OK;
}

// ---- techniques and drawing

HRESULT EffectRuntime::GetPool(ID3DXEffectPool** ppPool) {
  if (!ppPool) {
    return D3DERR_INVALIDCALL;
  }
  *ppPool = pool_;
  // As with GetTexture, the caller owns the added reference; an effect without a pool returns
  // D3D_OK and null.
  if (pool_) {
    pool_->AddRef();
  }
  return D3D_OK;
}

HRESULT EffectRuntime::SetTechnique(D3DXHANDLE hTechnique) {
  const std::uint32_t t = technique(hTechnique);
  if (t == kNoParameter) {
    return D3DERR_INVALIDCALL;
  }
  // Allowed between Begin and End too, but it takes effect at the next Begin, since drawing
  // follows begunTechnique_.
  current_ = t;
  return D3D_OK;
}

D3DXHANDLE EffectRuntime::GetCurrentTechnique() {
  // An effect without techniques has nothing for current_ to refer to, hence the null.
  return techniques_.empty() ? nullptr : handleOf(HandleKind::Technique, current_);
}

BOOL EffectRuntime::IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) {
  const std::uint32_t n = node(hParameter);
  // A null technique means the current one. The range check below also covers kNoParameter and an
  // effect with no techniques.
  const std::uint32_t t = hTechnique ? technique(hTechnique) : current_;
  if (n == kNoParameter || t >= techniques_.size()) {
    return FALSE;
  }
  // Use is recorded per top-level parameter, so a member or element gives the answer of the
  // parameter it belongs to. A node with no top is reported as unused.
  const std::uint32_t top = table_.nodes()[n].top;
  return top != kNoParameter && techniques_[t].used[top] ? TRUE : FALSE;
}

HRESULT EffectRuntime::Begin(UINT* pPasses, DWORD Flags) {
  if (begun_ || techniques_.empty()) {
    return D3DERR_INVALIDCALL;
  }
  begun_ = true;
  // Fixed here so that SetTechnique cannot change which passes BeginPass indexes before End.
  begunTechnique_ = current_;
  activePass_ = -1;
  // Creating the block captures the device's present states, so it must happen before a pass sets
  // anything; End puts them back. With D3DXFX_DONOTSAVESTATE, saved_ stays null and End restores
  // nothing.
  if (!(Flags & D3DXFX_DONOTSAVESTATE) && FAILED(device_->CreateStateBlock(D3DSBT_ALL, &saved_))) {
    saved_ = nullptr;  // drawn all the same; the states just stay as the passes leave them
  }
  if (pPasses) {
    *pPasses = static_cast<UINT>(techniques_[begunTechnique_].passes.size());
  }
  return D3D_OK;
}

// Picks the routine by name and makes the shader pair that stands for it. It runs at each
// BeginPass, so a routine registered in the meantime is picked up.
void EffectRuntime::chooseShaders(PassState& p) {
  // In order of preference. If the technique's name is not registered but the pixel shader's is,
  // the pixel shader's name is chosen, even if the vertex shader's is registered too.
  const std::string* names[] = {&description_.techniques[p.technique].name, &p.pass->pixelShader,
                                &p.pass->vertexShader};
  std::string routine;
  for (const std::string* name : names) {
    if (!name->empty() && d3d9::findShadingRoutine(*name)) {
      routine = *name;
      break;
    }
  }
  for (const std::string* name : names) {
    // The first name that is not empty is kept, so the shaders still carry a name from the effect.
    if (routine.empty() && !name->empty()) {
      routine = *name;  // registered by nobody: the fallback routine draws
    }
  }
  if (routine.empty()) {
    routine = kUnnamedRoutine;
  }
  // The shaders are kept while the name is unchanged and both exist. If creating one failed, the
  // next BeginPass tries again.
  if (routine == p.routine && p.vertexShader && p.pixelShader) {
    return;
  }
  releaseShaders(p);
  p.routine = routine;
  const d3d9::ShadingRoutine* chosen = d3d9::findShadingRoutine(routine);
  // Adjusts the binding for the constants the routine's vertex stage uses, so it must run before
  // applyPass reads the binding. An unregistered routine is given an empty set.
  shareWithVertexStage(
      p.binding, chosen ? chosen->vertexConstants : std::bitset<d3d9::kRoutineVertexConstants>());
  const std::vector<DWORD> vertex = d3d9::routineShaderTokens(d3d9::kVertexShaderKind, routine);
  const std::vector<DWORD> pixel = d3d9::routineShaderTokens(d3d9::kPixelShaderKind, routine);
  // A failure is not reported: the pointer is left null, and BeginPass passes that null to the
  // device.
  if (vertex.empty() || FAILED(device_->CreateVertexShader(vertex.data(), &p.vertexShader))) {
    p.vertexShader = nullptr;
  }
  if (pixel.empty() || FAILED(device_->CreatePixelShader(pixel.data(), &p.pixelShader))) {
    p.pixelShader = nullptr;
  }
}

void EffectRuntime::releaseShaders(PassState& p) {
  if (p.vertexShader) {
    p.vertexShader->Release();
  }
  if (p.pixelShader) {
    p.pixelShader->Release();
  }
  // Cleared so that a second call, from chooseShaders or the destructor, does not release them
  // twice.
  p.vertexShader = nullptr;
  p.pixelShader = nullptr;
}

HRESULT EffectRuntime::BeginPass(UINT Pass) {
  // Only one pass can be active, so EndPass must come before the next BeginPass. Pass counts
  // within the begun technique.
  if (!begun_ || activePass_ >= 0 || Pass >= techniques_[begunTechnique_].passes.size()) {
    return D3DERR_INVALIDCALL;
  }
  PassState& p = passes_[techniques_[begunTechnique_].passes[Pass]];
  // Comes first because it may replace both the shaders and the binding used below.
  chooseShaders(p);
  device_->SetVertexShader(p.vertexShader);
  device_->SetPixelShader(p.pixelShader);
  // p.sent belongs to the pass and is handed to commitPass as well, so both work with the same
  // record.
  applyPass(device_, *p.pass, p.binding, description_.parameters, table_, p.sent);
  activePass_ = static_cast<int>(Pass);
  return D3D_OK;
}

HRESULT EffectRuntime::CommitChanges() {
  // Outside a pass this does nothing and still succeeds; values set there reach the device through
  // applyPass at the next BeginPass.
  if (begun_ && activePass_ >= 0) {
    PassState& p =
        passes_[techniques_[begunTechnique_].passes[static_cast<std::size_t>(activePass_)]];
    commitPass(device_, *p.pass, p.binding, description_.parameters, table_, p.sent);
  }
  return D3D_OK;
}

HRESULT EffectRuntime::EndPass() {
  if (activePass_ < 0) {
    return D3DERR_INVALIDCALL;
  }
  // The device keeps the pass's states and shaders; restoring is left to End.
  activePass_ = -1;
  return D3D_OK;
}

HRESULT EffectRuntime::End() {
  if (!begun_) {
    return D3DERR_INVALIDCALL;
  }
  // A pass still active is accepted and ended along with the technique. The block is applied
  // before its release and then cleared, so the next Begin starts without one.
  if (saved_) {
    saved_->Apply();
    saved_->Release();
    saved_ = nullptr;
  }
  begun_ = false;
  activePass_ = -1;
  return D3D_OK;
}

// Direct3D 9 requires state blocks and default-pool resources to be released before a device
// reset. The saved states are dropped, not applied, and a technique in progress is cancelled: a
// later End returns D3DERR_INVALIDCALL and Begin can be called afresh.
HRESULT EffectRuntime::OnLostDevice() {
  if (saved_) {
    saved_->Release();
  }
  saved_ = nullptr;
  begun_ = false;
  activePass_ = -1;
  table_.releaseDefaultPoolTextures();
  return D3D_OK;
}

HRESULT EffectRuntime::OnResetDevice() {
  // Nothing is recreated here, so textures released in OnLostDevice have to be set again by the
  // caller.
  return D3D_OK;
}

}  // namespace platform::d3dx9
