// States read back as set, start at their documented defaults, and state
// blocks capture, record and apply them.

#include <functional>
#include <string>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

// Sets device states and reads them back through the matching Get calls, first directly and then
// through state blocks. SetUp gives each test a new device, so defaults can be checked before
// anything is set. The state block tests share one pattern: set values, capture or record them,
// change the device, call Apply and see which values return. Objects that the tests create or
// fetch are released by hand, after the device has been turned back to its back buffer where a
// test replaced the target.
class States : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
  DWORD renderState(D3DRENDERSTATETYPE state) {
    // Starts from a value that none of the tests expects, so a getter that reports success without
    // writing is noticed. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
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
  // Each state appears once, so setting one row cannot spoil the default that a later row reads.
  // Float states travel as their bits: D3DRS_FOGEND goes from 1.0f to 0x40000000, which is 2.0f.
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
  // 10 lies in a gap of the enumeration, between D3DRS_SHADEMODE (9) and D3DRS_ZWRITEENABLE (14),
  // and 300 lies beyond its end, so a plain upper bound would not be enough to refuse both.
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
  EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_MAGFILTER, 0), D3DERR_INVALIDCALL);

  // Defaults depend on the stage: stage 0 modulates and stage 1 is off, while the texture
  // coordinate index equals the stage's own number, hence 5 for stage 5.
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
  // 1 is no transform; the enumeration starts with D3DTS_VIEW, which is 2.
  EXPECT_EQ(device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), &read), D3DERR_INVALIDCALL);
}

TEST_F(States, TheViewportStaysInsideTheTarget) {
  D3DVIEWPORT9 viewport{};
  ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 48u);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  // The edges may touch the target's but not pass them: 16 + 48 = 64 and 8 + 40 = 48 just fit,
  // while 16 + 49 = 65 is one column too many.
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
  // The offset of 16 set above must be gone: kept as it was, the old viewport would reach far
  // outside a target of 20 by 10.
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.X, 0u);
  EXPECT_EQ(viewport.Width, 20u);
  // Target 0 cannot be unset, so the back buffer has to be put in its place before the test lets
  // go of its own target.
  EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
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
  // Both blocks capture at creation, so both are made while culling is off and blending is on. The
  // device is then given opposite values to show what each block brings back.
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &pixel), D3D_OK);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  // The pixel block goes first: the full block also restores the cull mode, and applied earlier it
  // would hide whether the pixel block leaves that alone.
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
  // Recordings do not nest. The refused call must leave the first one running, since the state set
  // next is expected to be recorded.
  EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  // While recording, a Set call goes into the block and a Get call still answers from the device,
  // here with the default.
  EXPECT_EQ(renderState(D3DRS_STENCILENABLE), static_cast<DWORD>(FALSE));
  IDirect3DStateBlock9* recorded = nullptr;
  ASSERT_EQ(device->EndStateBlock(&recorded), D3D_OK);
  // Set after the recording ended, so it reaches the device at once. Apply must not touch it, as a
  // recorded block holds just the states set between Begin and End.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(recorded->Apply(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_STENCILENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE)) << "not recorded";
  recorded->Release();
}

// What a pass saves before it draws and puts back afterwards: a block of
// everything holds every kind of state, but not the render targets.
TEST_F(States, AnAllBlockPutsBackEveryKindOfStateButTheTargets) {
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DSurface9* other = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       &other, nullptr),
            D3D_OK);
  const float plane[4] = {1, 2, 3, 4};
  const float nothing[4] = {};
  D3DMATRIX world{};
  world.m[3][0] = 7;
  // All zeros, which is enough here: the check looks at m[3][0] alone, 7 in the captured matrix
  // and 0 in this one.
  const D3DMATRIX identity{};
  // Each kind: set it, and change it again after the capture; then what
  // reads back after Apply.
  struct Case {
    std::string name;
    // Runs before the block is created, so its value is the one captured.
    std::function<void()> set;
    // Runs between capture and Apply and must leave a value that restored would reject; otherwise
    // the case would pass even if Apply did nothing.
    std::function<void()> change;
    std::function<bool()> restored;
  };
  // The functions hold the locals above by reference, so they must run before those objects are
  // released at the end of the test.
  const Case cases[] = {
      {"render state", [&] { device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3); },
       [&] { device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0); },
       [&] { return renderState(D3DRS_CLIPPLANEENABLE) == 3; }},
      {"sampler state", [&] { device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR); },
       [&] { device->SetSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP); },
       [&] {
         DWORD v = 0;
         device->GetSamplerState(2, D3DSAMP_ADDRESSU, &v);
         return v == D3DTADDRESS_MIRROR;
       }},
      {"texture", [&] { device->SetTexture(1, texture); }, [&] { device->SetTexture(1, nullptr); },
       [&] {
         IDirect3DBaseTexture9* t = nullptr;
         device->GetTexture(1, &t);
         const bool same = t == texture;
         // GetTexture adds a reference for the caller, which must be given back here or the
         // texture would outlive the test. The stream and index checks below do the same.
         if (t) {
           t->Release();
         }
         return same;
       }},
      {"transform", [&] { device->SetTransform(D3DTS_WORLD, &world); },
       [&] { device->SetTransform(D3DTS_WORLD, &identity); },
       [&] {
         D3DMATRIX m{};
         device->GetTransform(D3DTS_WORLD, &m);
         return m.m[3][0] == 7;
       }},
      {"clip plane", [&] { device->SetClipPlane(1, plane); },
       [&] { device->SetClipPlane(1, nothing); },
       [&] {
         float p[4] = {};
         device->GetClipPlane(1, p);
         return p[3] == 4;
       }},
      {"flexible format", [&] { device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE); },
       [&] { device->SetFVF(D3DFVF_XYZRHW); },
       [&] {
         DWORD fvf = 0;
         device->GetFVF(&fvf);
         return fvf == (D3DFVF_XYZ | D3DFVF_DIFFUSE);
       }},
      {"stream and frequency",
       [&] {
         // Buffer, offset, stride and frequency are four values from two calls. All are set away
         // from the defaults, so losing any one of them fails the check.
         device->SetStreamSource(1, buffer, 16, 32);
         device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
       },
       [&] {
         device->SetStreamSource(1, nullptr, 0, 0);
         device->SetStreamSourceFreq(1, 1);
       },
       [&] {
         IDirect3DVertexBuffer9* b = nullptr;
         UINT offset = 0, stride = 0, frequency = 0;
         device->GetStreamSource(1, &b, &offset, &stride);
         device->GetStreamSourceFreq(1, &frequency);
         if (b) {
           b->Release();
         }
         // b has been released by now, but this compares just the pointer, and the test's own
         // reference keeps the buffer alive.
         return b == buffer && offset == 16 && stride == 32 &&
                frequency == (D3DSTREAMSOURCE_INSTANCEDATA | 1);
       }},
      {"indices", [&] { device->SetIndices(indices); }, [&] { device->SetIndices(nullptr); },
       [&] {
         IDirect3DIndexBuffer9* i = nullptr;
         device->GetIndices(&i);
         if (i) {
           i->Release();
         }
         return i == indices;
       }},
  };
  // All kinds are set before the one capture and changed before the one Apply, so a single block
  // has to carry them together. Running the cases one by one would not show one kind disturbing
  // another.
  for (const Case& c : cases) {
    c.set();
  }
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  for (const Case& c : cases) {
    c.change();
  }
  // Switched after the capture, so a block that did hold the targets would put the back buffer
  // back and fail the check below.
  ASSERT_EQ(device->SetRenderTarget(0, other), D3D_OK);
  ASSERT_EQ(block->Apply(), D3D_OK);
  for (const Case& c : cases) {
    EXPECT_TRUE(c.restored()) << c.name;
  }
  IDirect3DSurface9* current = nullptr;
  ASSERT_EQ(device->GetRenderTarget(0, &current), D3D_OK);
  EXPECT_EQ(current, other) << "targets are not part of a state block";
  current->Release();

  block->Release();
  IDirect3DSurface9* back = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  device->SetRenderTarget(0, back);
  back->Release();
  // Bindings keep their objects alive, so they are cleared before the test drops its own
  // references.
  device->SetTexture(1, nullptr);
  device->SetStreamSource(1, nullptr, 0, 0);
  device->SetIndices(nullptr);
  for (IUnknown* u : std::initializer_list<IUnknown*>{texture, buffer, indices, other}) {
    u->Release();
  }
}

}  // namespace
}  // namespace d3d9_test
