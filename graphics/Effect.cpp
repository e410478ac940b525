#include <graphics/Effect.h>

#include <graphics/D3DInterface.h>
#include <platform/d3d9/ShadingRoutines.h>

#include <cstring>
#include <vector>

namespace Zelvo {

namespace {

struct Technique {
  const char* name;
  bool blend;
  bool depthTest;
  bool depthWrite;
};

constexpr Technique kTechniques[] = {
    {"Render2D", false, false, false},       {"Render2DAlpha", true, false, false},
    {"Render3D", false, true, true},         {"Render3DAlpha", true, true, false},
    {"Render3DAlphaTest", true, true, true},
};

// Matrix parameters and the first constant register each fills.
struct MatrixParameter {
  const char* name;
  UINT firstRegister;
};
constexpr MatrixParameter kMatrices[] = {{"g_View", 0}, {"g_Projection", 4}, {"g_ViewInv", 8}};
constexpr const char* kTextures[] = {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3"};

// The entry of `table` whose name is `name`, or -1.
template <class Table, class Name>
int indexOf(const Table& table, const char* name, Name nameOf) {
  if (!name)
    return -1;
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (std::strcmp(nameOf(table[i]), name) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

void setSamplers(IDirect3DDevice9* device) {
  for (DWORD s = 0; s < std::size(kTextures); ++s) {
    device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  }
}

}  // namespace

Effect::Effect() {
  for (D3DXMATRIX& m : matrices_)
    D3DXMatrixIdentity(&m);
}

Effect::~Effect() {
  if (saved_)
    saved_->Release();
  releaseDeviceObjects();
}

HRESULT Effect::SetTechnique(const char* name) {
  const int i = indexOf(kTechniques, name, [](const Technique& t) { return t.name; });
  if (i < 0 || device_)
    return D3DERR_INVALIDCALL;
  technique_ = static_cast<std::size_t>(i);
  return D3D_OK;
}

HRESULT Effect::SetMatrix(const char* name, const D3DXMATRIX* matrix) {
  const int i = indexOf(kMatrices, name, [](const MatrixParameter& p) { return p.name; });
  if (i < 0 || !matrix)
    return D3DERR_INVALIDCALL;
  matrices_[static_cast<std::size_t>(i)] = *matrix;
  return D3D_OK;
}

HRESULT Effect::SetTexture(const char* name, IDirect3DBaseTexture9* texture) {
  const int i = indexOf(kTextures, name, [](const char* n) { return n; });
  if (i < 0)
    return D3DERR_INVALIDCALL;
  textures_[static_cast<std::size_t>(i)] = texture;
  return D3D_OK;
}

HRESULT Effect::CommitChanges() {
  if (inPass_)
    applyParameters();
  return D3D_OK;
}

HRESULT Effect::Begin(UINT* passes, DWORD /*flags*/) {
  IDirect3DDevice9* device = D3DInterface::getInstance()->getDevice();
  if (!passes || !device || device_)
    return D3DERR_INVALIDCALL;
  device_ = device;
  if (FAILED(device_->CreateStateBlock(D3DSBT_ALL, &saved_)))
    saved_ = nullptr;  // drawn all the same, the states just stay
  using platform::d3d9::routineShaderTokens;
  const char* name = kTechniques[technique_].name;
  const std::vector<DWORD> vertex = routineShaderTokens(platform::d3d9::kVertexShaderKind, name);
  const std::vector<DWORD> pixel = routineShaderTokens(platform::d3d9::kPixelShaderKind, name);
  if (FAILED(device_->CreateVertexShader(vertex.data(), &vertexShader_)))
    vertexShader_ = nullptr;
  if (FAILED(device_->CreatePixelShader(pixel.data(), &pixelShader_)))
    pixelShader_ = nullptr;
  *passes = 1;
  return D3D_OK;
}

HRESULT Effect::BeginPass(UINT pass) {
  if (!device_ || inPass_ || pass != 0)
    return D3DERR_INVALIDCALL;
  const Technique& technique = kTechniques[technique_];
  device_->SetVertexShader(vertexShader_);
  device_->SetPixelShader(pixelShader_);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, technique.blend);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  device_->SetRenderState(D3DRS_ZENABLE, technique.depthTest ? D3DZB_TRUE : D3DZB_FALSE);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, technique.depthWrite);
  setSamplers(device_);
  inPass_ = true;
  applyParameters();
  return D3D_OK;
}

HRESULT Effect::EndPass() {
  if (!inPass_)
    return D3DERR_INVALIDCALL;
  inPass_ = false;
  return D3D_OK;
}

HRESULT Effect::End() {
  if (!device_)
    return D3DERR_INVALIDCALL;
  if (saved_) {
    saved_->Apply();
    saved_->Release();
    saved_ = nullptr;
  }
  releaseDeviceObjects();
  textures_.fill(nullptr);
  inPass_ = false;
  device_ = nullptr;
  return D3D_OK;
}

void Effect::applyParameters() const {
  for (std::size_t i = 0; i < matrices_.size(); ++i)
    device_->SetVertexShaderConstantF(kMatrices[i].firstRegister, &matrices_[i].m[0][0], 4);
  for (std::size_t s = 0; s < textures_.size(); ++s)
    device_->SetTexture(static_cast<DWORD>(s), textures_[s]);
}

void Effect::releaseDeviceObjects() {
  if (vertexShader_)
    vertexShader_->Release();
  if (pixelShader_)
    pixelShader_->Release();
  vertexShader_ = nullptr;
  pixelShader_ = nullptr;
}

}  // namespace Zelvo
