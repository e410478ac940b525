// What the render and stage states do to one pixel: blending, the colour
// write mask, stencil and depth tests with their buffer updates, culling,
// and the texture-stage operations. Expected values are worked out by
// hand from the 8-bit arithmetic: x * y / 255 and sums, rounded.

#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

// Sets device states, draws one flat-coloured quad over the whole 8x8 target and compares a single
// pixel with a hand-computed value. Each test goes through fill() to draw and pixel() to read
// back, so the state set just before a fill decides the result. The test framework builds a fresh
// fixture for each test, but inside a test the device keeps its states from one table row to the
// next. A row therefore has to set the states it varies, and it clears the target first because
// many results depend on what was already stored there. Stencil and depth contents are never read
// directly: a second fill with an EQUAL test shows them through the colour.
class RasterStates : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(8, 8);
    colourOnly();
  }

  // Untextured drawing in the vertex colour.
  void colourOnly() {
    // Both colour and alpha select the diffuse argument, so all four channels of the fill colour
    // reach the blending, stencil and depth stages unchanged. Only stage 0 is set here.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }

  // Covers the target exactly: pixel centres lie on integers, so -0.5 to 7.5 takes in centres 0 to
  // 7 on both axes. The counter-clockwise form lists each triangle as top, then bottom left, then
  // the remaining corner, which reverses the winding on a screen where y points down.
  void fill(D3DCOLOR color, float z = 0, bool counterClockwise = false) {
    if (counterClockwise) {
      drawTriangles(D3DPT_TRIANGLELIST, {{-0.5f, -0.5f, z, 1, color, 0, 0},
                                         {-0.5f, 7.5f, z, 1, color, 0, 1},
                                         {7.5f, -0.5f, z, 1, color, 1, 0},
                                         {7.5f, -0.5f, z, 1, color, 1, 0},
                                         {-0.5f, 7.5f, z, 1, color, 0, 1},
                                         {7.5f, 7.5f, z, 1, color, 1, 1}});
    } else {
      drawQuad(-0.5f, -0.5f, 7.5f, 7.5f, color, 0, 0, 1, 1, z);
    }
  }

  // Pixel (3, 3) is away from the target's border. In the counter-clockwise quad the shared
  // diagonal runs along x + y = 7, so this pixel lies inside the first triangle and not on the
  // seam.
  std::uint32_t pixel() { return picture().at(3, 3); }
};

TEST_F(RasterStates, BlendFactorsAndOperations) {
  // Source 0x80C04020 over destination 0x40206080, blend factor 0x30405060.
  struct Case {
    DWORD source, dest, op;
    std::uint32_t expected;
  };
  // Channels are in ARGB order and the factors apply to alpha as well. For SRCALPHA with
  // INVSRCALPHA, red is 192 * 128 / 255 + 32 * 127 / 255 = 112.3, giving 0x70. SUBTRACT is source
  // minus destination and clamps at zero: green 0x40 - 0x60 gives 0, while REVSUBTRACT gives 0x20.
  // SRCALPHASAT uses min(source alpha, 1 - destination alpha) for colour, here 128 out of 255, but
  // 1 for alpha, hence 0x80 + 0x40 = 0xC0.
  const Case cases[] = {
      {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x80C04020},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xC0E0A0A0},
      {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 0x20181810},
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x60705050},
      {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x60705050},  // dest ignored
      {D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA, D3DBLENDOP_ADD, 0x603F605C},
      {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x20181810},
      {D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xA0C88890},
      {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD, 0x50485868},
      {D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xC0808090},
      {D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD, 0x4C48565C},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, 0x40A00000},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0x00002060},
      {D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MIN, 0x40204020},  // factors ignored
      {D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX, 0x80C06080},
  };
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The factor differs in every channel, so a mix-up of channels would show. For alpha, 128 * 48 /
  // 255 + 64 * 207 / 255 = 76, or 0x4C.
  device->SetRenderState(D3DRS_BLENDFACTOR, 0x30405060);
  for (const Case& c : cases) {
    // Blending reads the destination, so each row must start from the same colour and not from the
    // previous row's result.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40206080, 1.0f, 0);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.dest);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    fill(0x80C04020);
    EXPECT_EQ(pixel(), c.expected) << "factors " << c.source << ", " << c.dest << " op " << c.op;
  }
}

TEST_F(RasterStates, AlphaBlendsSeparatelyAndChannelsCanBeMasked) {
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  // With this off, the ONE and ZERO factors would cover alpha too and the result would hold the
  // source alpha 0x80 instead of the kept 0x40.
  device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
  device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40206080, 1.0f, 0);
  fill(0x80C04020);
  EXPECT_EQ(pixel(), 0x40C04020u) << "colour from the source, alpha kept";

  // Blending goes off so that the write mask alone decides which channels change.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_COLORWRITEENABLE,
                         D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA);
  // The previous fill left green 0x40 and blue 0x20, yet 0x60 and 0x80 are expected below. The
  // clear must therefore write every channel although the mask now allows only red and alpha.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40206080, 1.0f, 0);
  fill(0x80C04020);
  EXPECT_EQ(pixel(), 0x80C06080u) << "only red and alpha written";
  // There is no clear here: white over the previous result would change every channel if any write
  // got through.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  fill(0xFFFFFFFF);
  EXPECT_EQ(pixel(), 0x80C06080u) << "nothing written";
}

TEST_F(RasterStates, StencilComparesTheReferenceWithTheStoredValue) {
  // `passes` says whether the fill's colour appears, and `after` is the stencil value that the
  // chosen operation must leave behind.
  struct Case {
    const char* what;
    DWORD stored, func, ref, mask, writeMask, passOp, failOp;
    bool passes;
    DWORD after;
  };
  // The reference is the left operand, so LESSEQUAL with reference 2 and stored 3 passes. The read
  // mask applies to the comparison only: 0x1F and 0x0F agree under 0x0F, but INVERT then works on
  // the whole stored byte and leaves 0xF0. The write mask keeps the bits it excludes: (0xF0 &
  // ~0x0C) | (0x0F & 0x0C) = 0xFC.
  const Case cases[] = {
      {"2 <= 3 passes", 3, D3DCMP_LESSEQUAL, 2, 0xFF, 0xFF, D3DSTENCILOP_INCR, D3DSTENCILOP_KEEP,
       true, 4},
      {"4 <= 3 fails", 3, D3DCMP_LESSEQUAL, 4, 0xFF, 0xFF, D3DSTENCILOP_KEEP, D3DSTENCILOP_ZERO,
       false, 0},
      {"reference on the left: 2 > 1", 1, D3DCMP_GREATER, 2, 0xFF, 0xFF, D3DSTENCILOP_REPLACE,
       D3DSTENCILOP_KEEP, true, 2},
      {"both sides masked", 0x0F, D3DCMP_EQUAL, 0x1F, 0x0F, 0xFF, D3DSTENCILOP_INVERT,
       D3DSTENCILOP_KEEP, true, 0xF0},
      {"saturating increment", 255, D3DCMP_ALWAYS, 0, 0xFF, 0xFF, D3DSTENCILOP_INCRSAT,
       D3DSTENCILOP_KEEP, true, 255},
      {"wrapping increment", 255, D3DCMP_ALWAYS, 0, 0xFF, 0xFF, D3DSTENCILOP_INCR,
       D3DSTENCILOP_KEEP, true, 0},
      {"saturating decrement", 0, D3DCMP_ALWAYS, 0, 0xFF, 0xFF, D3DSTENCILOP_DECRSAT,
       D3DSTENCILOP_KEEP, true, 0},
      {"wrapping decrement", 0, D3DCMP_ALWAYS, 0, 0xFF, 0xFF, D3DSTENCILOP_DECR, D3DSTENCILOP_KEEP,
       true, 255},
      {"write mask", 0xF0, D3DCMP_ALWAYS, 0x0F, 0xFF, 0x0C, D3DSTENCILOP_REPLACE, D3DSTENCILOP_KEEP,
       true, 0xFC},
      {"never", 5, D3DCMP_NEVER, 5, 0xFF, 0xFF, D3DSTENCILOP_ZERO, D3DSTENCILOP_KEEP, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clear has to set the full stencil byte whatever write mask the previous row left. The
    // last row follows one with mask 0x0C and still expects exactly 5.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, c.stored);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, c.func);
    device->SetRenderState(D3DRS_STENCILREF, c.ref);
    device->SetRenderState(D3DRS_STENCILMASK, c.mask);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, c.writeMask);
    device->SetRenderState(D3DRS_STENCILPASS, c.passOp);
    device->SetRenderState(D3DRS_STENCILFAIL, c.failOp);
    fill(0xFF00FF00);
    EXPECT_EQ(pixel(), c.passes ? 0xFF00FF00u : 0xFF000000u);
    // The value left behind passes an EQUAL test against it.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, c.after);
    // The full mask makes the check cover all eight bits. Under the 0x0F of the masked row, a
    // stored 0xF0 would be compared only as 0.
    device->SetRenderState(D3DRS_STENCILMASK, 0xFF);
    // KEEP on both outcomes makes the second fill a pure probe, so the write mask still in force
    // does not matter.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    fill(0xFF0000FF);
    EXPECT_EQ(pixel(), 0xFF0000FFu) << "stencil should hold " << c.after;
  }
}

// One stencil buffer is shared by both windings, so what the counter-clockwise fill stores can be
// checked with a clockwise one. No cull mode is set here, so the test relies on one that lets both
// windings through.
TEST_F(RasterStates, TwoSidedStencilUsesTheCounterClockwiseStatesForThoseTriangles) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
  device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
  device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_REPLACE);
  // The reference has no separate counter-clockwise state; both sides use this one, and the
  // counter-clockwise REPLACE stores 7.
  device->SetRenderState(D3DRS_STENCILREF, 7);
  fill(0xFFFF0000);
  EXPECT_EQ(pixel(), 0xFF000000u) << "clockwise: never";
  fill(0xFF00FF00, 0, true);
  EXPECT_EQ(pixel(), 0xFF00FF00u) << "counter-clockwise: always";
  // With two-sided mode off the ordinary stencil function applies again. EQUAL passes only if the
  // buffer holds 7 and not the cleared 0.
  device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  fill(0xFF0000FF);
  EXPECT_EQ(pixel(), 0xFF0000FFu) << "the counter-clockwise pass stored 7";
}

TEST_F(RasterStates, DepthTestComparesTheNewDepthWithTheStoredOne) {
  struct Case {
    DWORD func;
    float z;
    bool passes;
  };
  // The new depth is the left operand and the stored one is always 0.5, so LESS passes at 0.25.
  // The rows at exactly 0.5 need the clear and the drawing to arrive at the same stored depth.
  const Case cases[] = {
      {D3DCMP_LESS, 0.25f, true},        {D3DCMP_LESS, 0.5f, false},
      {D3DCMP_LESSEQUAL, 0.5f, true},    {D3DCMP_LESSEQUAL, 0.75f, false},
      {D3DCMP_EQUAL, 0.5f, true},        {D3DCMP_EQUAL, 0.25f, false},
      {D3DCMP_GREATER, 0.75f, true},     {D3DCMP_GREATER, 0.5f, false},
      {D3DCMP_GREATEREQUAL, 0.5f, true}, {D3DCMP_NOTEQUAL, 0.5f, false},
      {D3DCMP_NEVER, 0.25f, false},      {D3DCMP_ALWAYS, 0.75f, true},
  };
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  for (const Case& c : cases) {
    // A passing row may write its own depth, so the buffer goes back to 0.5 before the next
    // comparison.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    device->SetRenderState(D3DRS_ZFUNC, c.func);
    fill(0xFFFFFFFF, c.z);
    EXPECT_EQ(pixel(), c.passes ? 0xFFFFFFFFu : 0xFF000000u) << "func " << c.func << " at " << c.z;
  }
  // Writes only with ZWRITEENABLE: an EQUAL test then finds the new depth.
  for (const BOOL write : {TRUE, FALSE}) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, write);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // This fill passes in both rounds, since 0.25 < 0.5, and turns the pixel green. With writes
    // on, the stored depth becomes 0.25 and the blue fill passes EQUAL; with writes off it stays
    // 0.5 and the green remains.
    fill(0xFF00FF00, 0.25f);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    fill(0xFF0000FF, 0.25f);
    EXPECT_EQ(pixel(), write ? 0xFF0000FFu : 0xFF00FF00u) << "z write " << write;
  }
}

TEST_F(RasterStates, CullModesRemoveTrianglesByTheirWindingOnScreen) {
  struct Case {
    DWORD mode;
    bool drawsClockwise, drawsCounterClockwise;
  };
  // The mode names the winding that is removed, not the one that is kept: D3DCULL_CW leaves only
  // counter-clockwise triangles.
  const Case cases[] = {
      {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    for (const bool ccw : {false, true}) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      fill(0xFFFFFFFF, 0, ccw);
      EXPECT_EQ(pixel() == 0xFFFFFFFFu, ccw ? c.drawsCounterClockwise : c.drawsClockwise)
          << "mode " << c.mode << (ccw ? " counter-clockwise" : " clockwise");
    }
  }
}

TEST_F(RasterStates, TextureStageOperations) {
  // Texel 0x80604020, diffuse 0x80808080, texture factor 0x40C0C0C0.
  IDirect3DTexture9* texture = makeTexture(1, 1, [](int, int) { return 0x80604020u; });
  device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x40C0C0C0);
  // The order follows the brace lists below. The third colour argument and the result register
  // come last with defaults, because only a few rows need them.
  struct Stage {
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD colorArg0 = D3DTA_CURRENT;
    DWORD result = D3DTA_CURRENT;
  };
  struct Case {
    const char* what;
    Stage first;
    Stage second;
    std::uint32_t expected;
    bool textured = true;
  };
  constexpr DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR, C = D3DTA_CURRENT;
  constexpr DWORD off = D3DTOP_DISABLE, sel1 = D3DTOP_SELECTARG1;
  // Disabling stage 1 ends the chain, so the result of stage 0 becomes the pixel; the arguments
  // listed here have no effect.
  const Stage none{off, T, C, off, T, C};
  // Scaling comes before rounding: modulate 4x gives 4 * 96 * 128 / 255 = 192.8, or 0xC1, not four
  // times the rounded 0x30. Multiply-add is argument 0 plus the product of the other two: 128 + 96
  // * 192 / 255 = 200, or 0xC8. The dot product also replaces alpha, whatever the alpha operation
  // says. In the temporary row, stage 0 writes only the temporary register, so the current value
  // is still the diffuse 0x80 and 0x80 + 0xC0 saturates to 0xFF, while alpha 0x40 comes from the
  // temporary.
  const Case cases[] = {
      {"modulate", {D3DTOP_MODULATE, T, D, sel1, T, C}, none, 0x80302010},
      {"modulate 2x", {D3DTOP_MODULATE2X, T, D, sel1, T, C}, none, 0x80604020},
      {"modulate 4x", {D3DTOP_MODULATE4X, T, D, sel1, T, C}, none, 0x80C18140},
      {"add", {D3DTOP_ADD, T, D, sel1, T, C}, none, 0x80E0C0A0},
      {"add signed", {D3DTOP_ADDSIGNED, T, D, sel1, T, C}, none, 0x80604020},
      {"subtract", {D3DTOP_SUBTRACT, D, T, sel1, T, C}, none, 0x80204060},
      {"select the factor", {D3DTOP_SELECTARG2, T, F, sel1, T, C}, none, 0x80C0C0C0},
      {"blend by diffuse alpha", {D3DTOP_BLENDDIFFUSEALPHA, T, F, sel1, T, C}, none, 0x80908070},
      {"blend by texture alpha", {D3DTOP_BLENDTEXTUREALPHA, D, F, sel1, T, C}, none, 0x80A0A0A0},
      {"blend by factor alpha", {D3DTOP_BLENDFACTORALPHA, T, D, sel1, T, C}, none, 0x80787068},
      {"complement", {sel1, T | D3DTA_COMPLEMENT, C, sel1, T, C}, none, 0x809FBFDF},
      {"alpha replicated", {sel1, T | D3DTA_ALPHAREPLICATE, C, sel1, T, C}, none, 0x80808080},
      {"alpha modulated", {sel1, T, C, D3DTOP_MODULATE, T, D}, none, 0x40604020},
      {"multiply-add", {D3DTOP_MULTIPLYADD, T, F, sel1, T, C, D}, none, 0x80C8B098},
      {"dot product into every channel", {D3DTOP_DOTPRODUCT3, T, T, sel1, T, C}, none, 0xDEDEDEDE},
      {"stage 0 disabled: diffuse", {off, T, D, off, T, D}, none, 0x80808080},
      {"two stages",
       {D3DTOP_MODULATE, T, D, sel1, T, C},
       {D3DTOP_ADD, C, F, sel1, C, C},
       0x80F0E0D0},
      {"a temporary result",
       {sel1, F, C, sel1, F, C, C, D3DTA_TEMP},
       {D3DTOP_ADD, C, D3DTA_TEMP, sel1, D3DTA_TEMP, C},
       0x40FFFFFF},
      {"no texture reads white", {D3DTOP_MODULATE, T, D, sel1, T, C}, none, 0xFF808080, false},
  };
  for (const Case& c : cases) {
    device->SetTexture(0, c.textured ? texture : nullptr);
    const Stage* stages[2] = {&c.first, &c.second};
    // Both stages are written in full for every row, because leftovers would change later rows.
    // The temporary row redirects the result of stage 0, and the row after it would otherwise
    // inherit that.
    for (DWORD s = 0; s < 2; ++s) {
      device->SetTextureStageState(s, D3DTSS_COLOROP, stages[s]->colorOp);
      device->SetTextureStageState(s, D3DTSS_COLORARG0, stages[s]->colorArg0);
      device->SetTextureStageState(s, D3DTSS_COLORARG1, stages[s]->colorArg1);
      device->SetTextureStageState(s, D3DTSS_COLORARG2, stages[s]->colorArg2);
      device->SetTextureStageState(s, D3DTSS_ALPHAOP, stages[s]->alphaOp);
      device->SetTextureStageState(s, D3DTSS_ALPHAARG1, stages[s]->alphaArg1);
      device->SetTextureStageState(s, D3DTSS_ALPHAARG2, stages[s]->alphaArg2);
      device->SetTextureStageState(s, D3DTSS_RESULTARG, stages[s]->result);
    }
    fill(0x80808080);
    EXPECT_EQ(pixel(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace d3d9_test
