// States read back as set, start at their documented defaults, and state
// blocks capture, record and apply them.

#include "D3D9Fixture.h"

namespace d3d9_test {
namespace {

// Sets device states and reads them back through the matching getters, one kind after another:
// render, sampler, texture stage and transform states, then the viewport. The first tests look at
// the value a fresh device reports before they change it, which is why SetUp makes a new device
// for each test. The last two move groups of states through state blocks, filled either by capture
// at creation or by recording between BeginStateBlock and EndStateBlock, and check which states
// Apply touches.
class States : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
  DWORD renderState(D3DRENDERSTATETYPE state) {
    // Starts as a value no test expects, so a getter that reports success without writing anything
    // still fails the comparison.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
    return value;
  }
};

TEST_F(States, RenderStatesStartAtTheirDefaultsAndReadBack) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD initial;
    DWORD set;
  };
  // The two values in a row differ, so the second read cannot pass on the default. Float states
  // travel as their bit patterns: the fog end goes from 1.0f to 0x40000000, which is 2.0f.
  const Case cases[] = {
      {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_CW},
      {D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},  // on: the device has a depth buffer
      {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_WIREFRAME},
      {D3DRS_LIGHTING, TRUE, FALSE},
      {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
      {D3DRS_STENCILFUNC, D3DCMP_ALWAYS, D3DCMP_EQUAL},
      {D3DRS_STENCILMASK, 0xFFFFFFFF, 0xFF},
      {D3DRS_COLORWRITEENABLE, 0xF, 0},
      {D3DRS_CLIPPLANEENABLE, 0, 3},
      {D3DRS_FOGEND, 0x3F800000, 0x40000000},  // 1.0f
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderState(c.state), c.initial) << c.state;
    ASSERT_EQ(device->SetRenderState(c.state, c.set), D3D_OK);
    EXPECT_EQ(renderState(c.state), c.set) << c.state;
  }
  DWORD value = 0;
  // 10 falls in a gap between the render state numbers and 300 lies beyond the last of them; the
  // setter and the getter must both refuse such numbers.
  EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(10), 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(300), &value),
            D3DERR_INVALIDCALL);
}

TEST_F(States, SamplerStageAndTransformStatesReadBack) {
  DWORD value = 0;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
  ASSERT_EQ(device->SetSamplerState(3, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
  device->GetSamplerState(3, D3DSAMP_MAGFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
  // Pixel samplers run from 0 to 15, so 16 is the first one past the end.
  EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_MAGFILTER, 0), D3DERR_INVALIDCALL);

  // Only stage 0 starts out combining texture and diffuse; stage 1 starts disabled. The default
  // coordinate set of a stage is its own number, hence 5 for stage 5.
  device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
  device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
  device->GetTextureStageState(5, D3DTSS_TEXCOORDINDEX, &value);
  EXPECT_EQ(value, 5u);

  D3DMATRIX view{};
  device->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(view._11, 1.0f) << "identity to start with";
  view._41 = 7.0f;
  ASSERT_EQ(device->SetTransform(D3DTS_VIEW, &view), D3D_OK);
  D3DMATRIX read{};
  device->GetTransform(D3DTS_VIEW, &read);
  EXPECT_EQ(read._41, 7.0f);
  EXPECT_EQ(device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), &read), D3DERR_INVALIDCALL);
}

TEST_F(States, TheViewportStaysInsideTheTarget) {
  D3DVIEWPORT9 viewport{};
  ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 48u);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  // The first viewport ends exactly at the target's edges, 16 + 48 = 64 and 8 + 40 = 48. One more
  // column would reach 65 and is refused.
  const D3DVIEWPORT9 inside{16, 8, 48, 40, 0.0f, 1.0f};
  const D3DVIEWPORT9 tooWide{16, 8, 49, 40, 0.0f, 1.0f};
  EXPECT_EQ(device->SetViewport(&inside), D3D_OK);
  EXPECT_EQ(device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.X, 16u);

  // A new first render target brings a viewport over all of it.
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(20, 10, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       &target, nullptr),
            D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.X, 0u);
  EXPECT_EQ(viewport.Width, 20u);
  // Slot 0 must always hold a target, so it cannot be emptied with null as a way to let go of this
  // one.
  EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  // The back buffer is bound again before the test drops its own reference to the target, so the
  // device no longer draws into it by then.
  IDirect3DSurface9* back = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  device->SetRenderTarget(0, back);
  back->Release();
  target->Release();
}

TEST_F(States, StateBlocksCaptureAndApplyTheirKindOfState) {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);  // vertex side
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);  // pixel side
  IDirect3DStateBlock9* all = nullptr;
  IDirect3DStateBlock9* pixel = nullptr;
  // Both blocks capture at creation, so they hold D3DCULL_NONE and blending on, whatever is set
  // afterwards.
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &pixel), D3D_OK);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  // The pixel block has to go first. After the full block the cull mode would already be
  // D3DCULL_NONE, and the check that the pixel block leaves it alone would show nothing.
  ASSERT_EQ(pixel->Apply(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW)) << "not a pixel state";
  ASSERT_EQ(all->Apply(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  all->Release();
  pixel->Release();
}

TEST_F(States, RecordingKeepsTheStatesOutOfTheDeviceUntilApplied) {
  ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
  // The refused second call does not end the recording: the state set next is still recorded, and
  // EndStateBlock succeeds.
  EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  // The getter reads the device, not the block being recorded, so it still reports the default.
  EXPECT_EQ(renderState(D3DRS_STENCILENABLE), static_cast<DWORD>(FALSE));
  IDirect3DStateBlock9* recorded = nullptr;
  ASSERT_EQ(device->EndStateBlock(&recorded), D3D_OK);
  // Set after the recording ended, so the block knows nothing of it and Apply must leave it as it
  // is.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(recorded->Apply(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_STENCILENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE)) << "not recorded";
  recorded->Release();
}

}  // namespace
}  // namespace d3d9_test
