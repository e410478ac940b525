// The progress bar: its parts, values and what they announce, the fill's
// rectangle in each direction, and the fill drawn by cutting its texture.

#include <cmath>

#include "GUIWindowTestSupport.h"
#include <gui/GUILabel.h>
#include <gui/GUIProgressBar.h>

namespace {

using Zelvo::GUIProgressBar;
using Zelvo::GUIRectParams;
using Zelvo::GUIWindow;

// Ratios and full signals are kept apart, so a test can count each but cannot tell which of the
// two came first.
class BarLog : public sigslot::has_slots<> {
 public:
  void follow(GUIProgressBar& bar) {
    bar.progressChanged.connect(this, &BarLog::onProgress);
    bar.full.connect(this, &BarLog::onFull);
  }
  std::vector<float> ratios;
  int fulls = 0;

 private:
  void onProgress(GUIProgressBar&, const float& ratio) { ratios.push_back(ratio); }
  void onFull(GUIProgressBar&) { ++fulls; }
};

class ProgressBar : public gui_test::WindowTest {
 protected:
  void TearDown() override {
    // Bars without a parent are released here, before the base class takes down what they were
    // built on.
    for (GUIWindow* w : made_) {
      w->release();
    }
    gui_test::WindowTest::TearDown();
  }

  // A bar "bar" from its "PROGRESSBAR_PARAMS" attributes and the rest of
  // its node, w x h pixels at (x, y) inside `parent` or at the top.
  GUIProgressBar* make(const std::wstring& params, const std::wstring& rest = L"",
                       GUIWindow* parent = nullptr, float x = 0, float y = 0, float w = 80,
                       float h = 20) {
    auto* bar =
        new GUIProgressBar(system(), gui_test::parse(L"<WINDOW NAME=\"bar\"><PROGRESSBAR_PARAMS " +
                                                     params + L"/>" + rest + L"</WINDOW>"));
    // The first two numbers are shares of the parent and the last two are pixels, so the bar has a
    // fixed size wherever it is placed.
    bar->getRect().pos = {0, 0, x, y};
    bar->getRect().size = {0, 0, w, h};
    if (parent) {
      // A bar with a parent is not noted in made_, so the fixture does not release it a second
      // time beside its parent.
      parent->addChild(bar, true, true);
    } else {
      made_.push_back(bar);
      // No parent lays this bar out, so it is done here; tests read the screen rectangle of the
      // fill right after make().
      bar->updateLayout();
    }
    return bar;
  }

  static GUIRectParams fillPos(GUIProgressBar* bar) {
    return bar->getProgressPart()->getRect().pos;
  }
  static GUIRectParams fillSize(GUIProgressBar* bar) {
    return bar->getProgressPart()->getRect().size;
  }

 private:
  std::vector<GUIWindow*> made_;
};

TEST_F(ProgressBar, BarWithoutParametersShowsAnEmptyFillAndTheTestCaption) {
  auto* bar = new GUIProgressBar(system(), gui_test::parse(L"<WINDOW NAME=\"plain\"/>"));
  EXPECT_EQ(bar->getLabel()->getText(), L"TEST");
  EXPECT_EQ(bar->getLabel()->getName(), L"plain_LABEL");
  EXPECT_EQ(bar->getProgressPart()->getName(), L"plain_PROGRESS");
  // The fill has no width but the full height, which is an empty bar in the default direction,
  // left to right.
  EXPECT_EQ(fillSize(bar), GUIRectParams(0, 1, 0, 0));
  // The fill lies under the caption; neither takes input.
  ASSERT_EQ(bar->getChildren().size(), 2u);
  EXPECT_EQ(bar->getChildren()[0], bar->getProgressPart());
  EXPECT_EQ(bar->getLabel()->getOptions().inputIgnore, 1u);
  // The bar keeps exactly its parts.
  GUIWindow* other = new GUIWindow(system(), L"other");
  // The refused window gets no owner from this call, so the test still has to release it below.
  EXPECT_FALSE(bar->addChild(other, false, true));
  EXPECT_FALSE(bar->removeChild(bar->getLabel()));
  EXPECT_EQ(bar->getChildren().size(), 2u);
  other->release();
  bar->release();
}

TEST_F(ProgressBar, ValuesAnnounceTheirRatioUnclampedAndAreThenClamped) {
  struct Case {
    const wchar_t* params;
    float value;
    float ratio;  // announced
    bool full;
    float kept;
    float fill;
  };
  // The ratio is value / maximum, taken before clamping: 150 of 100 announces 1.5, then 100 is
  // kept. GRANULARITAET rounds the ratio to the nearest step but leaves the value alone: 0.6 /
  // 0.25 is 2.4, so 2 steps or 0.5; 0.63 / 0.25 is 2.52, so 3 steps or 0.75. These two rows rely
  // on the default maximum of 1.
  const Case cases[] = {
      {L"MAX_WERT=\"100\"", 50, 0.5f, false, 50, 0.5f},
      {L"MAX_WERT=\"100\"", 150, 1.5f, true, 100, 1},
      {L"MAX_WERT=\"100\"", 100, 1, true, 100, 1},
      {L"MAX_WERT=\"100\"", -5, -0.05f, false, 0, 0},
      {L"GRANULARITAET=\"0.25\"", 0.6f, 0.5f, false, 0.6f, 0.5f},
      {L"GRANULARITAET=\"0.25\"", 0.63f, 0.75f, false, 0.63f, 0.75f},
      // Without a maximum nothing is filled, rather than a division by zero.
      {L"MAX_WERT=\"0\"", 5, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    GUIProgressBar* bar = make(c.params);
    BarLog log;
    // Connected only after the bar is built, so the log starts with the setValue() below.
    log.follow(*bar);
    bar->setValue(c.value);
    // Narrows the wide text character by character for the message, which works because the
    // parameters are plain ASCII.
    const std::string what =
        std::string(c.params, c.params + std::wcslen(c.params)) + " " + std::to_string(c.value);
    ASSERT_EQ(log.ratios.size(), 1u) << what;
    EXPECT_FLOAT_EQ(log.ratios[0], c.ratio) << what;
    EXPECT_EQ(log.fulls, c.full ? 1 : 0) << what;
    EXPECT_FLOAT_EQ(bar->getValue(), c.kept) << what;
    EXPECT_FLOAT_EQ(fillSize(bar).relX, c.fill) << what;
    // Announced again for the same value.
    bar->setValue(bar->getValue());
    EXPECT_EQ(log.ratios.size(), 2u) << what;
  }
  GUIProgressBar* bar = make(L"MAX_WERT=\"10\"");
  // The ratio is turned back into a value by the maximum: 0.5 of 10 is 5.
  bar->setRatio(0.5f);
  EXPECT_EQ(bar->getValue(), 5.0f);
}

TEST_F(ProgressBar, FillGrowsFromTheEdgeItsDirectionNames) {
  struct Case {
    const wchar_t* typ;
    GUIRectParams pos;
    GUIRectParams size;
  };
  // With a share of 0.3 the fill starts at 0 or, when it grows from the far edge, at 1 - 0.3 =
  // 0.7. The other axis always has the full size 1.
  const Case cases[] = {
      {L"LEFT_RIGHT", {0, 0, 0, 0}, {0.3f, 1, 0, 0}},
      {L"RIGHT_LEFT", {0.7f, 0, 0, 0}, {0.3f, 1, 0, 0}},
      {L"TOP_BOTTOM", {0, 0, 0, 0}, {1, 0.3f, 0, 0}},
      {L"BOTTOM_TOP", {0, 0.7f, 0, 0}, {1, 0.3f, 0, 0}},
      // Not a direction word (they are case-sensitive): left to right.
      {L"bottom_top", {0, 0, 0, 0}, {0.3f, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    GUIProgressBar* bar = make(L"TYP=\"" + std::wstring(c.typ) + L"\" AKT_WERT=\"0.3\"");
    const std::string what(c.typ, c.typ + std::wcslen(c.typ));
    EXPECT_FLOAT_EQ(fillPos(bar).relX, c.pos.relX) << what;
    EXPECT_FLOAT_EQ(fillPos(bar).relY, c.pos.relY) << what;
    EXPECT_FLOAT_EQ(fillSize(bar).relX, c.size.relX) << what;
    EXPECT_FLOAT_EQ(fillSize(bar).relY, c.size.relY) << what;
  }
  // BOTTOM_TOP fills the lower part of the bar.
  GUIProgressBar* bar =
      make(L"TYP=\"BOTTOM_TOP\" MAX_WERT=\"10\" AKT_WERT=\"3\"", L"", nullptr, 0, 0, 80, 20);
  const Zelvo::FloatRect& fill = bar->getProgressPart()->getScreenRect();
  // 3 of 10 fills 0.3 of the 20 pixels, which is 6, so the fill reaches from 14 down to 20.
  EXPECT_FLOAT_EQ(fill.top, 14.0f);
  EXPECT_FLOAT_EQ(fill.bottom, 20.0f);
}

TEST_F(ProgressBar, TemplatesPassTheirSettingsWithTheOptionsAspect) {
  // This template offers two aspects, so the mask given to applyVorlage() decides what is passed
  // on. It is not built by make() and must be released at the end of the test.
  auto* vorlage = new GUIProgressBar(
      system(),
      gui_test::parse(L"<WINDOW NAME=\"V\" IS_VORLAGE_FOR=\"OPTIONS COLORS\"><PROGRESSBAR_PARAMS "
                      L"MAX_WERT=\"50\" TYP=\"BOTTOM_TOP\"/></WINDOW>"));
  struct Case {
    std::int32_t mask;
    float maximum;
    std::int32_t direction;
  };
  // With the colours aspect alone the bar keeps its defaults, maximum 1 and left to right.
  const Case cases[] = {{Zelvo::GUIVorlageAspect::kOptions, 50, GUIProgressBar::kBottomTop},
                        {Zelvo::GUIVorlageAspect::kColors, 1, GUIProgressBar::kLeftRight}};
  for (const Case& c : cases) {
    GUIProgressBar* bar = make(L"");
    bar->applyVorlage(vorlage, c.mask);
    EXPECT_EQ(bar->getMaximum(), c.maximum);
    EXPECT_EQ(bar->getDirection(), c.direction);
  }
  // The fill follows at the next value.
  GUIProgressBar* bar = make(L"AKT_WERT=\"0.5\"");
  bar->applyVorlage(vorlage, Zelvo::GUIVorlageAspect::kOptions);
  // Applying the template changes maximum and direction but does not lay the fill out again, so it
  // still shows 0.5 from the left.
  EXPECT_EQ(fillSize(bar), GUIRectParams(0.5f, 1, 0, 0));
  bar->setValue(10);
  // 10 of the new maximum 50 is 0.2, and from the bottom that fill starts at 1 - 0.2 = 0.8.
  EXPECT_EQ(fillPos(bar), GUIRectParams(0, 0.8f, 0, 0));
  vorlage->release();
}

class ProgressBarDraw : public ProgressBar {
 protected:
  // Drawing has to happen between Begin and End of the sprite, with the stencil state reset before
  // the root is drawn. A failed ASSERT leaves only this helper, not the test that called it.
  void drawTree(GUIWindow* root) {
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    GUIWindow::resetStencil();
    root->onDraw(Zelvo::FloatRect(0, 0, kWidth, kHeight));
    sprite().End();
  }
};

::testing::AssertionResult progressBarNear(std::uint32_t actual, std::uint32_t expected) {
  // Compares blue, green and red at shifts 0, 8 and 16; the alpha byte at 24 is left out. Each
  // channel may differ by 2, which allows for rounding when blending.
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > 2) {
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ProgressBarDraw, CutTextureRevealsTheFilledShareOfThePicture) {
  constexpr std::uint32_t kRed = 0xFFFF0000;
  constexpr std::uint32_t kGreen = 0xFF00FF00;
  constexpr std::uint32_t kBlue = 0xFF0000FF;
  GUIWindow* root = window(L"root", 0, 0, 96, 64);
  // Six red columns, then two green: the last quarter is green.
  Zelvo::Texture2D* picture = makeTexture(8, 2, [](int x, int) { return x < 6 ? kRed : kGreen; });
  Zelvo::Texture2D* blue = makeTexture(4, 4, [](int, int) { return kBlue; });
  // Drawn inside its own (blue) shape.
  GUIProgressBar* clipped = make(L"CUT_TEXTURE=\"1\" TYP=\"RIGHT_LEFT\"", L"", root, 8, 4, 80, 20);
  clipped->getDrawOptions().setTexNormal(blue);
  // Half transparent: its parts took the half alpha, so the fill shows a
  // quarter of the colour.
  GUIProgressBar* faint =
      make(L"CUT_TEXTURE=\"1\" TYP=\"RIGHT_LEFT\" DRAW_IN_CLIENT_ONLY=\"0\"",
           L"<WINDOW_PARAMS><DRAWOPTIONS ALPHA=\"0.5\"/></WINDOW_PARAMS>", root, 8, 34, 80, 20);
  for (GUIProgressBar* bar : {clipped, faint}) {
    // An empty caption replaces the default one, whose letters could cover the pixels read below.
    bar->getLabel()->setText(L"");
    bar->getProgressPart()->getDrawOptions().setTexNormal(picture);
    // A quarter of 80 pixels is 20, so with RIGHT_LEFT the fill covers x from 68 to 88.
    bar->setRatio(0.25f);
  }
  // A value from the node is not clamped: the fill is limited to the bar,
  // the cut (twice the picture) is drawn as it is.
  GUIProgressBar* over = make(L"CUT_TEXTURE=\"1\" AKT_WERT=\"2\"", L"", root, 8, 56, 80, 6);
  over->getProgressPart()->getDrawOptions().setTexNormal(picture);
  // A value of 2 with maximum 1 would reach 8 + 160 = 168, but the fill ends at the bar's edge, 8
  // + 80 = 88.
  EXPECT_EQ(over->getProgressPart()->getScreenRect().right, 88.0f);
  drawTree(root);
  const testing_support::Picture pixels = backBuffer();
  // x 80 lies in the fill and shows the green last quarter of the picture. Were the whole picture
  // squeezed into the 20 pixels, this point would fall into column 4 and be red.
  EXPECT_TRUE(progressBarNear(pixels.at(80, 14), kGreen));
  EXPECT_TRUE(progressBarNear(pixels.at(60, 14), kBlue));
  // Half alpha applied twice leaves 0.25, so green adds about 64 to the 36 (0x24) remaining from
  // the background: 100 is 0x64.
  EXPECT_TRUE(progressBarNear(pixels.at(80, 44), 0xFF246424));
  // Left of the fill this bar draws nothing, as it has no texture of its own, unlike the blue one
  // above.
  EXPECT_TRUE(progressBarNear(pixels.at(60, 44), kBackground));
}

TEST_F(ProgressBarDraw, PlainFillIsTheProgressPartDrawnInTheFilledShare) {
  GUIWindow* root = window(L"root", 0, 0, 96, 64);
  // CUT_TEXTURE is not set, so the fill part draws itself in its own rectangle.
  GUIProgressBar* bar = make(L"DRAW_IN_CLIENT_ONLY=\"0\"", L"", root, 8, 4, 80, 20);
  bar->getLabel()->setText(L"");
  bar->getProgressPart()->getDrawOptions().setTexNormal(
      makeTexture(4, 4, [](int, int) { return 0xFF00FF00u; }));
  bar->setValue(0.5f);
  drawTree(root);
  const testing_support::Picture pixels = backBuffer();
  // Half of 80 pixels puts the fill at x 8 to 48, so 20 lies inside it and 70 outside.
  EXPECT_TRUE(progressBarNear(pixels.at(20, 14), 0xFF00FF00));
  EXPECT_TRUE(progressBarNear(pixels.at(70, 14), kBackground));
}

}  // namespace
