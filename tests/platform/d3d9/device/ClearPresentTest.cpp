// Clearing targets and presenting the back buffer to the backend's window.

#include <cstring>
#include <omp.h>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

// Fills surfaces through Clear, ColorFill and StretchRect and compares the resulting pixels. What
// is presented is read from the last frame the null backend holds for a window, while offscreen
// targets are read back as raw bytes. Other cases check that calls with contradictory arguments,
// or without the surface they need, are refused. The fill test at the end changes the OpenMP
// thread count, which is shared by the process, and sets it again before it finishes.
class ClearPresent : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
  // Translates the window handle into the backend's window id and looks up its last frame. Null
  // means that nothing was presented to that window, which the override test relies on.
  const platform::backend::NullBackend::Frame* frameOf(HWND hwnd) {
    return backend->lastFrame(platform::win32::windowIdOf(hwnd));
  }
};

TEST_F(ClearPresent, AClearedBackBufferReachesTheWindowOpaque) {
  // The clear colour has alpha 0, yet the presented pixels are expected with alpha 0xFF and the
  // same colour. The first and last pixels stand for the whole frame.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                          0x00336699, 1.0f, 0),
            D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const auto* frame = frameOf(window);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 64);
  EXPECT_EQ(frame->height, 48);
  EXPECT_EQ(frame->pixels.front(), 0xFF336699u);
  EXPECT_EQ(frame->pixels.back(), 0xFF336699u);
}

TEST_F(ClearPresent, ClearKeepsInsideRectanglesViewportAndScissor) {
  // Black goes over the whole buffer before the viewport is set, because the viewport would
  // confine this clear too.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const D3DVIEWPORT9 viewport{8, 0, 56, 48, 0.0f, 1.0f};
  device->SetViewport(&viewport);
  const D3DRECT rect{0, 0, 16, 4};  // only x 8..16 lies inside the viewport
  ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
  // Right and bottom edges are exclusive, so this covers rows 10 and 11. Together with the
  // viewport, the blue clear reaches columns 8 to 63 of those two rows.
  const RECT scissor{0, 10, 64, 12};
  device->SetScissorRect(&scissor);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const auto& pixels = frameOf(window)->pixels;
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 64 + x]; };
  // The probes sit on both sides of each edge: white fills columns 8 to 15 of rows 0 to 3, so (15,
  // 3) is white while (16, 3) and (8, 4) are still black.
  EXPECT_EQ(at(7, 0), 0xFF000000u);
  EXPECT_EQ(at(8, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(15, 3), 0xFFFFFFFFu);
  EXPECT_EQ(at(16, 3), 0xFF000000u);
  EXPECT_EQ(at(8, 4), 0xFF000000u);
  EXPECT_EQ(at(8, 10), 0xFF0000FFu);
  EXPECT_EQ(at(7, 10), 0xFF000000u) << "left of the viewport";
  EXPECT_EQ(at(8, 12), 0xFF000000u) << "below the scissor rect";
}

TEST_F(ClearPresent, ClearRefusesWhatTheTargetsCannotTake) {
  const D3DRECT rect{0, 0, 4, 4};
  // The rectangle count and pointer must agree: neither a count without rectangles nor rectangles
  // with a count of 0 will do. Depth must lie within 0 to 1, and at least one buffer must be
  // named.
  EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, &rect, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);

  // D24X8 has depth but no stencil bits, so on the same surface a stencil clear fails and a depth
  // clear works. With no surface bound, the depth clear fails too.
  IDirect3DSurface9* noStencil = nullptr;
  ASSERT_EQ(device->CreateDepthStencilSurface(64, 48, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                              &noStencil, nullptr),
            D3D_OK);
  device->SetDepthStencilSurface(noStencil);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  device->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  noStencil->Release();
}

TEST_F(ClearPresent, PresentGoesToTheOverrideWindowWhenGiven) {
  HWND other = makeWindow(100, 100);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, other, nullptr), D3D_OK);
  EXPECT_EQ(frameOf(window), nullptr);
  ASSERT_NE(frameOf(other), nullptr);
  EXPECT_EQ(frameOf(other)->pixels.front(), 0xFF00FF00u);
  const RECT part{0, 0, 8, 8};
  EXPECT_EQ(device->Present(&part, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL)
      << "only a copying swap chain presents parts";
}

TEST_F(ClearPresent, ScenesDoNotNest) {
  // A scene cannot end before it begins. The refused second BeginScene leaves the first scene
  // open, so one EndScene closes it.
  EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(ClearPresent, StretchRectScalesAndConvertsBetweenTargets) {
  IDirect3DSurface9* small = nullptr;
  IDirect3DSurface9* wide = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small,
                                       nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateRenderTarget(4, 2, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, FALSE, &wide,
                                       nullptr),
            D3D_OK);
  const RECT left{0, 0, 1, 1};
  // The whole surface turns blue first, then the left texel red. In the other order the blue would
  // cover the red.
  device->ColorFill(small, nullptr, 0xFF0000FF);
  device->ColorFill(small, &left, 0xFFFF0000);
  ASSERT_EQ(device->StretchRect(small, nullptr, wide, nullptr, D3DTEXF_NONE), D3D_OK);
  const std::vector<std::uint8_t> bytes = readTarget(wide);
  // R5G6B5 texels are two bytes, low byte first. Each source column widens to two, so red, 0xF800,
  // fills texels 0 and 1 and blue, 0x001F, texels 2 and 3.
  const auto texel = [&](int x) { return bytes[2 * x] | (bytes[2 * x + 1] << 8); };
  EXPECT_EQ(texel(0), 0xF800);
  EXPECT_EQ(texel(1), 0xF800);
  EXPECT_EQ(texel(2), 0x001F);
  EXPECT_EQ(texel(3), 0x001F);
  EXPECT_EQ(device->StretchRect(small, nullptr, small, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  small->Release();
  wide->Release();
}

TEST_F(ClearPresent, LargeFillsAreTheSameForAnyNumberOfThreads) {
  // Large enough to be shared among threads (one per 8 MB), with rows in
  // bands that do not divide the rectangle evenly.
  constexpr int kWidth = 2400;
  // At 4 bytes a texel the target takes 2400 * 2001 * 4 = 19,209,600 bytes, more than two shares
  // of 8 MB. The inner rectangle has 1990 - 3 = 1987 rows, which neither 3 nor 4 divides.
  constexpr int kHeight = 2001;
  const RECT inner{5, 3, 2397, 1990};
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                       FALSE, &target, nullptr),
            D3D_OK);
  for (const int threads : {1, 3, 4}) {
    omp_set_num_threads(threads);
    // Repainting everything wipes the inner rectangle of the previous round; otherwise rows missed
    // in this round would still show the right colour.
    ASSERT_EQ(device->ColorFill(target, nullptr, 0xFF102030), D3D_OK);
    ASSERT_EQ(device->ColorFill(target, &inner, 0x80FFEEDD), D3D_OK);
    const std::vector<std::uint8_t> bytes = readTarget(target);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint32_t texel = 0;
        std::memcpy(&texel, bytes.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4, 4);
        const bool inside =
            x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
        // Mismatches are counted and checked once per round, since a check for each of the 4.8
        // million texels would be slow and could flood the output.
        wrong += texel != (inside ? 0x80FFEEDDu : 0xFF102030u);
      }
    }
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
  // The thread count outlives the test, so it is set to the number of processors for whatever runs
  // next in the process.
  omp_set_num_threads(omp_get_num_procs());
  target->Release();
}

}  // namespace
}  // namespace d3d9_test
