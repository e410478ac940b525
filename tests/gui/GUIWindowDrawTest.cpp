// Drawing window trees on the device: which windows draw and report it,
// the colours of their layers, and clipping by the stencil buffer.

#include <cwchar>
#include <functional>

#include "GUIWindowTestSupport.h"

namespace {

using gui_test::Events;
using gui_test::SignalLog;
using Zelvo::GUIWindow;

// Colours are ARGB with full alpha. near() compares the lower three bytes, so the alpha byte here
// matters for the textures but not for the comparison.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// The pixel tests build a whole tree, draw it once with drawTree and then read the back buffer, so
// what a window looks like depends on everything queued before and after it.
class WindowDraw : public gui_test::WindowTest {
 protected:
  // A top window's frame: a batch of its own.
  void drawTree(GUIWindow* root) {
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its own
    // checks. Sprites may stay queued until End, so pixels must be read after this function
    // returns.
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    // The function is static, as the mask is shared by the windows of a frame; it has to run
    // before the root begins to draw.
    GUIWindow::resetStencil();
    root->onDraw(Zelvo::FloatRect(0, 0, kWidth, kHeight));
    sprite().End();
  }

  // With one colour in every texel, stretching the texture over a window of another size cannot
  // change what the middle of it shows.
  Zelvo::Texture2D* solid(std::uint32_t argb) {
    return makeTexture(4, 4, [argb](int, int) { return argb; });
  }
};

// Whether the pixel is the colour, each channel within 2.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
  // Stops before shift 24, so alpha is left out of the comparison.
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed values are needed because the differences below go both ways; unsigned ones would
    // wrap round when a is smaller than e.
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (a - e > 2 || e - a > 2) {
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

// Vetoes the drawing through the first flag and leaves the second alone. The has_slots base
// disconnects the slot when the object is destroyed.
struct Canceller : sigslot::has_slots<> {
  void onBeforeDraw(GUIWindow&, bool& draw, bool&) { draw = false; }
};

// Hiding takes the whole subtree out, without any report. Being out of view or having no width
// affects one window alone: "outside" starts at x 100 and reports 0, but its child at 100 - 95 = 5
// is back in view and draws, as does the child of the zero-width "thin".
TEST_F(WindowDraw, HiddenSubtreesAreSkippedAndEveryOtherWindowReportsWhetherItDrew) {
  GUIWindow* root = window(L"root", 0, 0, 60, 60);
  window(L"hiddenChild", 0, 0, 5, 5, window(L"hidden", 0, 0, 10, 10, root));
  root->findWindow(L"hidden")->getOptions().visible = false;
  window(L"back", -95, 0, 10, 10, window(L"outside", 100, 0, 10, 10, root));
  window(L"inside", 0, 0, 5, 5, window(L"thin", 20, 0, 0, 10, root));
  GUIWindow* cancelled = window(L"cancelled", 30, 0, 10, 10, root);
  cancelled->getDrawOptions().setTexNormal(solid(kWhite));
  Canceller canceller;
  cancelled->beforeDraw.connect(&canceller, &Canceller::onBeforeDraw);
  SignalLog log;
  std::vector<GUIWindow*> all{root};
  root->collectDescendants(all);
  for (GUIWindow* w : all) {
    log.follow(*w);
  }

  drawTree(root);
  EXPECT_EQ(log.take(), (Events{"root drawn 1", "outside drawn 0", "back drawn 1", "thin drawn 0",
                                "inside drawn 1", "cancelled drawn 1"}));
  // A pixel inside "cancelled", which has a white texture. The veto kept that off the screen,
  // although the window still reported itself as drawn.
  EXPECT_TRUE(near(backBuffer().at(35, 5), kBackground));
}

// Every case gets a holder of its own, 12 wide and 16 apart, so a setup that changes the parent's
// alpha cannot leak into its neighbour.
TEST_F(WindowDraw, LayersFollowEnabledStateMouseOverAndTheAlphaChain) {
  GUIWindow* root = window(L"root", 0, 0, 96, 64);
  struct Case {
    const wchar_t* name;
    std::function<void(GUIWindow&)> setUp;
    std::uint32_t expected;
  };
  // A half mark over a full normal layer gives red 0.5 * 255 + 0.5 * 255 = 255 and green 0.5 * 255
  // = 127, or 7F. Cross-blending fades the normal layer as well, so the background shows through
  // and the colours come out darker. In the last case the alphas multiply to 0.5 * 0.5 = 0.25.
  const Case cases[] = {
      {L"disabled shows the normal layer untinted",
       [&](GUIWindow& w) {
         w.getOptions().enabled = false;
         w.getInputState().markBlend = 1.0;
       },
       kWhite},
      {L"disabled with its own texture",
       [&](GUIWindow& w) {
         w.getOptions().enabled = false;
         w.getDrawOptions().setTexDisable(solid(kBlue));
       },
       kBlue},
      {L"cross-blended halfway",
       [&](GUIWindow& w) {
         w.getDrawOptions().crossBlend = true;
         w.getInputState().markBlend = 0.5;
       },
       0xFFCC4C4C},
      {L"mark layer halfway over the full normal layer",
       [&](GUIWindow& w) { w.getInputState().markBlend = 0.5; }, 0xFFFF7F7F},
      {L"background queued last",
       [&](GUIWindow& w) { w.getDrawOptions().setTexBackground(solid(kGreen)); }, kGreen},
      {L"half of half the alpha",
       [&](GUIWindow& w) {
         w.getDrawOptions().alpha = 0.5;
         w.getParent()->getDrawOptions().alpha = 0.5;
       },
       0xFF646464},
  };
  float x = 0;
  for (const Case& c : cases) {
    GUIWindow* w = window(c.name, 0, 0, 12, 12, window(L"holder", x, 0, 12, 12, root));
    w->getDrawOptions().setTexNormal(solid(kWhite));
    w->getDrawOptions().setTexture(Zelvo::GUIDrawOptions::kTexMark, solid(kRed));
    c.setUp(*w);
    x += 16;
  }
  drawTree(root);
  const testing_support::Picture picture = backBuffer();
  // Walks the columns again in the order they were built; the step of 16 must match the one above,
  // and the + 6 hits the middle of a 12 pixel window.
  x = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(near(picture.at(static_cast<int>(x) + 6, 6), c.expected))
        << std::string(c.name, c.name + std::wcslen(c.name));
    x += 16;
  }
}

// On screen outer covers 10 to 50 in both directions, of which x 30 to 50 is opaque, and inner
// covers 25 to 65. The content is far larger than both, so it may appear only at x 30 to 50 and y
// 25 to 50.
TEST_F(WindowDraw, NestedClippingWindowsShowDescendantsOnlyWhereAllShapesOverlap) {
  GUIWindow* root = window(L"root", 0, 0, 96, 64);
  GUIWindow* outer = window(L"outer", 10, 10, 40, 40, root);
  outer->getOptions().drawInClientOnly = true;
  // Its left half is transparent, so it clips to its right half (texel for
  // pixel, so that filtering blurs no edge).
  outer->getDrawOptions().setTexNormal(
      makeTexture(40, 40, [](int x, int) { return x < 20 ? 0x00000000u : kGreen; }));
  GUIWindow* inner = window(L"inner", 15, 15, 40, 40, outer);
  inner->getOptions().drawInClientOnly = true;
  // The shape here comes from a texture of its own kind, while outer clips by its normal texture,
  // so both sources of a mask are covered.
  inner->getDrawOptions().setTexture(Zelvo::GUIDrawOptions::kTexShape, solid(kWhite));
  window(L"content", -50, -50, 200, 200, inner)->getDrawOptions().setTexNormal(solid(kWhite));
  // After the clipped subtree, a window outside every shape.
  window(L"free", 70, 5, 20, 20, root)->getDrawOptions().setTexNormal(solid(kWhite));

  drawTree(root);
  const testing_support::Picture p = backBuffer();
  struct Case {
    int x, y;
    std::uint32_t expected;
    const char* where;
  };
  // The points take the borders one at a time: x 27 is left of outer's opaque half, y 20 is above
  // inner's top at 25, and x 58 is past outer's right edge at 50.
  const Case cases[] = {
      {40, 40, kWhite, "inside both shapes"},
      {27, 40, kBackground, "inside the inner shape, in the outer's transparent half"},
      {40, 20, kGreen, "the outer window itself, outside the inner one"},
      {58, 40, kBackground, "inside the inner window only"},
      {80, 15, kWhite, "a later window without clipping"},
      {5, 5, kBackground, "outside everything"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(p.at(c.x, c.y), c.expected)) << c.where;
  }
}

class CountingWindow : public GUIWindow {
 public:
  using GUIWindow::GUIWindow;
  // Counts and then passes on to the base; without that call the mask would not be drawn and the
  // children would be clipped wrongly.
  void fillStencil() override {
    ++fills;
    GUIWindow::fillStencil();
  }
  int fills = 0;
};

// Without a clipping child the parent fills twice: for its own draw and once for a mask that the
// three children share. Once "middle" clips its grandchild, the shared mask no longer serves, and
// the count rises to 5.
TEST_F(WindowDraw, SiblingsShareTheMaskUntilOneClipsItsOwnChildren) {
  struct Case {
    bool middleClips;
    int parentFills;  // its own draw, then each child that rebuilds
  };
  for (const Case& c : {Case{false, 2}, Case{true, 5}}) {
    SCOPED_TRACE(c.middleClips);
    // Made with new because window() hands out plain windows. The test therefore lays it out and
    // releases it itself, and a new one per case starts counting at 0.
    auto* parent = new CountingWindow(system(), L"parent");
    parent->getRect().size = {0, 0, 60, 60};
    parent->getOptions().drawInClientOnly = true;
    parent->updateLayout();
    for (const wchar_t* name : {L"first", L"middle", L"last"}) {
      window(name, 0, 0, 10, 10, parent);
    }
    if (c.middleClips) {
      GUIWindow* middle = parent->findWindow(L"middle");
      middle->getOptions().drawInClientOnly = true;
      window(L"grandchild", 0, 0, 5, 5, middle);
    }
    drawTree(parent);
    // EXPECT rather than ASSERT, so that a wrong count does not skip the release.
    EXPECT_EQ(parent->fills, c.parentFills);
    parent->release();
  }
}

}  // namespace
