// The factory: adapter modes, capabilities and the checks of CreateDevice.

#include <functional>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

using Direct3D = D3D9Test;

// Tests the Direct3D factory: which presentation parameters CreateDevice accepts, which it
// completes, and what the adapter reports about modes, formats and sampling. The parameter cases
// run through a table in which each entry changes fresh defaults and names the result it expects.
// The mode tests feed a list to the backend and query it through the factory. No device is made
// ahead of the tests; those that need one create it themselves.
TEST_F(Direct3D, CreateDeviceChecksItsParameters) {
  struct Case {
    const char* what;
    std::function<void(D3DPRESENT_PARAMETERS&, HWND&, DWORD&)> change;
    HRESULT expected;
  };
  // The handle belonged to a real window once, so the case that uses it needs a check that the
  // window still exists, not just that the handle is not null.
  HWND gone = makeWindow(10, 10);
  DestroyWindow(gone);
  const Case cases[] = {
      {"the defaults", [](auto&, auto&, auto&) {}, D3D_OK},
      {"no swap effect",
       [](auto& pp, auto&, auto&) { pp.SwapEffect = static_cast<D3DSWAPEFFECT>(0); },
       D3DERR_INVALIDCALL},
      {"no window at all",
       [](auto& pp, auto& focus, auto&) {
         // Both handles are cleared because the focus window can stand in for a missing device
         // window.
         pp.hDeviceWindow = nullptr;
         focus = nullptr;
       },
       D3DERR_INVALIDCALL},
      {"a destroyed window", [&](auto& pp, auto&, auto&) { pp.hDeviceWindow = gone; },
       D3DERR_INVALIDCALL},
      {"four back buffers", [](auto& pp, auto&, auto&) { pp.BackBufferCount = 4; },
       D3DERR_INVALIDCALL},
      {"a colour format as depth buffer",
       [](auto& pp, auto&, auto&) { pp.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; },
       D3DERR_INVALIDCALL},
      {"a back buffer the display cannot show",
       [](auto& pp, auto&, auto&) { pp.BackBufferFormat = D3DFMT_A8; }, D3DERR_INVALIDCALL},
      {"a refresh rate while windowed",
       [](auto& pp, auto&, auto&) { pp.FullScreen_RefreshRateInHz = 60; }, D3DERR_INVALIDCALL},
      {"multisampling",
       [](auto& pp, auto&, auto&) { pp.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; },
       D3DERR_INVALIDCALL},
      {"no vertex processing", [](auto&, auto&, auto& flags) { flags = D3DCREATE_MULTITHREADED; },
       D3DERR_INVALIDCALL},
      {"full screen without focus window",
       [](auto& pp, auto& focus, auto&) {
         // The only difference from the last case, which succeeds, is the missing focus window.
         pp.Windowed = FALSE;
         focus = nullptr;
       },
       D3DERR_INVALIDCALL},
      {"full screen", [](auto& pp, auto&, auto&) { pp.Windowed = FALSE; }, D3D_OK},
  };
  for (const Case& c : cases) {
    // Parameters, focus window and flags are built anew for each case, because the change edits
    // them in place and CreateDevice may fill in parameters itself.
    D3DPRESENT_PARAMETERS pp = defaultParameters();
    HWND focus = window;
    DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
    c.change(pp, focus, flags);
    IDirect3DDevice9* made = nullptr;
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focus, flags, &pp, &made),
              c.expected)
        << c.what;
    // The pointer must agree with the result: a device on success, still null after a refusal.
    EXPECT_EQ(made != nullptr, c.expected == D3D_OK) << c.what;
    if (made) {
      // A count of 0 shows that nothing else holds the device, so it is gone before the next case
      // creates its own.
      EXPECT_EQ(made->Release(), 0u);
    }
  }
}

TEST_F(Direct3D, CreateDeviceCompletesThePresentationParameters) {
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  // Zero and D3DFMT_UNKNOWN ask CreateDevice to choose. The choices are written back into pp,
  // where the checks below read them.
  pp.BackBufferCount = 0;
  pp.BackBufferWidth = 0;
  pp.BackBufferHeight = 0;
  pp.BackBufferFormat = D3DFMT_UNKNOWN;
  ASSERT_EQ(createDevice(pp), D3D_OK);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height the back
  // buffer should take.
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(pp.BackBufferCount, 1u);
  EXPECT_EQ(pp.BackBufferWidth, static_cast<UINT>(client.right));
  EXPECT_EQ(pp.BackBufferHeight, static_cast<UINT>(client.bottom));
  EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);

  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
  D3DSURFACE_DESC desc{};
  depth->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_D24S8);
  EXPECT_EQ(desc.Usage, D3DUSAGE_DEPTHSTENCIL);
  depth->Release();
}

TEST_F(Direct3D, AdapterModesComeFromTheDisplayByFormat) {
  // Each mode is width, height, refresh rate and bits per pixel. The two 32-bit modes count as
  // X8R8G8B8 and the 16-bit one as R5G6B5; A8R8G8B8 gets none, as a display mode has no alpha.
  backend->setDisplayModes({{800, 600, 60, 32}, {1024, 768, 75, 32}, {640, 480, 60, 16}});
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
  D3DDISPLAYMODE mode{};
  // The index counts within the format asked for, from 0: 1 is the 1024x768 mode, and 2 is one
  // past the end although the backend lists three modes.
  ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.Width, 1024u);
  EXPECT_EQ(mode.RefreshRate, 75u);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3DERR_INVALIDCALL);

  // The same factory must report the emptied list, so the count follows the backend's current
  // modes and no mode is made up in their place.
  backend->setDisplayModes({});
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
}

TEST_F(Direct3D, OnlyPlainSamplingIsOffered) {
  DWORD quality = 0;
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            D3DMULTISAMPLE_NONE, &quality),
            D3D_OK);
  // One quality level is the least a supported type can have, and it means that only level 0 can
  // be chosen.
  EXPECT_EQ(quality, 1u);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            D3DMULTISAMPLE_4_SAMPLES, &quality),
            D3DERR_NOTAVAILABLE);
  D3DCAPS9 caps{};
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
  EXPECT_EQ(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u) << "any texture size";
  // A float format can be both texture and render target, whereas palettized P8 is not offered
  // even as a plain texture.
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                   D3DRTYPE_TEXTURE, D3DFMT_R32F),
            D3D_OK);
  EXPECT_EQ(
      d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_P8),
      D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D, TheFactoryCanBeMadeToFailOnce) {
  // The hook spoils a single call: the first Direct3DCreate9 returns null and the next one works
  // again.
  platform::d3d9::failNextDirect3DCreate();
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
  IDirect3D9* second = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(second, nullptr);
  // The count falls to 0 although the fixture still has its own factory, so each call makes a
  // separate object.
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(Direct3DCreate9(31), nullptr) << "another interface version";
}

}  // namespace
}  // namespace d3d9_test
