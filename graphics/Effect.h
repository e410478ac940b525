#pragma once
// A shader effect: named techniques and parameters set by name, drawn pass
// by pass.
//
//   effect.SetTechnique("Render2DAlpha");
//   effect.SetTexture("g_Textur0", texture);
//   UINT passes = 0;
//   effect.Begin(&passes, 0);
//   for (UINT p = 0; p < passes; ++p) {
//     effect.BeginPass(p);
//     device->DrawIndexedPrimitive(...);
//     effect.EndPass();
//   }
//   effect.End();
//
// For now every effect holds the built-in sprite techniques "Render2D",
// "Render2DAlpha", "Render3D", "Render3DAlpha" and "Render3DAlphaTest",
// one pass each, whose pixels come from the device's shading routines of
// the same names (platform/d3d9/ShadingRoutines.h). Parameters: the
// matrices "g_View", "g_Projection" and "g_ViewInv" (the routines' constant
// registers c0, c4 and c8) and the textures "g_Textur0" to "g_Textur3"
// (samplers 0 to 3). The first technique is chosen until SetTechnique
// chooses another; matrices start as the identity.
//
// A pass sets, besides the routine's shaders:
//   - culling off (quads may be mirrored, and 3D quads face either way);
//   - the device's alpha test off, the routine tests where it should;
//   - "...Alpha" techniques blend by source alpha, the others replace;
//   - 3D techniques test depth, and write it except "Render3DAlpha";
//     2D techniques leave the depth buffer alone;
//   - samplers 0 to 3 clamp at the edges and filter linearly, without mip
//     levels.
// Stencil and everything else stay as the caller set them. Begin saves the
// device's states and End restores them.
//
// Values set are used from the next BeginPass or CommitChanges on. Texture
// parameters hold no reference: a texture must live until the pass that
// draws with it has ended; End forgets them.

#include <core/NamedObject.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMatrix.h>

#include <array>
#include <cstddef>

namespace Zelvo {

// Results are D3D_OK, or D3DERR_INVALIDCALL for a call that changes nothing.
class Effect : public NamedObject {
 public:
  Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  ~Effect() override;

  // Unknown names are refused. Not while begun.
  HRESULT SetTechnique(const char* name);
  HRESULT SetMatrix(const char* name, const D3DXMATRIX* matrix);
  HRESULT SetTexture(const char* name, IDirect3DBaseTexture9* texture);
  // Inside a pass: hands the values set since BeginPass to the device.
  HRESULT CommitChanges();
  // On the device interface's device; `passes` receives the technique's
  // pass count. `flags` are not used.
  HRESULT Begin(UINT* passes, DWORD flags);
  HRESULT BeginPass(UINT pass);
  HRESULT EndPass();
  HRESULT End();

 private:
  void applyParameters() const;
  void releaseDeviceObjects();

  std::size_t technique_ = 0;  // of the built-in table
  std::array<D3DXMATRIX, 3> matrices_;
  std::array<IDirect3DBaseTexture9*, 4> textures_{};
  // Between Begin and End.
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DStateBlock9* saved_ = nullptr;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
  bool inPass_ = false;
};

}  // namespace Zelvo
