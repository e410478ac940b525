// Text styles: colours read from the font file and turned into bytes, the
// shadow offset, the passes of shadow and halo, and blending two styles.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <graphics/FontStyle.h>

namespace {

using Zelvo::FontPass;
using Zelvo::FontStyle;

// The 1 makes load take the string as the XML itself, where 0 goes with a file path. A failed
// parse is recorded but does not end the test, so the style is then built from whatever the node
// holds.
FontStyle styleOf(const std::wstring& node) {
  Zelvo::XMLNode parsed;
  EXPECT_TRUE(parsed.load(node, 1));
  return FontStyle(&parsed);
}

// Writes each pass as "x,y" so that a whole sequence, order included, compares in one expectation.
// Colours are left out and need their own check.
std::vector<std::string> offsets(const std::vector<FontPass>& passes) {
  std::vector<std::string> out;
  for (const FontPass& pass : passes) {
    out.push_back(std::to_string(pass.x) + "," + std::to_string(pass.y));
  }
  return out;
}

TEST(FontStyle, ColourChannelsBecomeBytes) {
  struct Case {
    float channel;
    DWORD byte;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Channels are clamped to 0..1 and rounded to the nearest byte, with NaN giving 0: 0.5 * 255 =
  // 127.5 becomes 128, 0.499 * 255 = 127.2 becomes 127, and 0.0019 * 255 = 0.48 becomes 0.
  const Case cases[] = {{1.0f, 255},   {1.5f, 255},    {0.0f, 0},     {-0.25f, 0},
                        {nan, 0},      {0.5f, 128},    {0.499f, 127}, {1.0f / 255, 1},
                        {0.998f, 254}, {0.9999f, 255}, {0.0019f, 0},  {0.002f, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontStyle::toColour(D3DXCOLOR(c.channel, 0, 0, 0)), c.byte << 16) << c.channel;
    EXPECT_EQ(FontStyle::toColour(D3DXCOLOR(0, 0, 0, c.channel)), c.byte << 24) << c.channel;
  }
  // D3DXCOLOR takes red, green, blue, alpha, but the packed value puts alpha on top: 0.8 * 255 =
  // 204 = CC, then 33, 66, 99.
  EXPECT_EQ(FontStyle::toColour(D3DXCOLOR(0.2f, 0.4f, 0.6f, 0.8f)), 0xCC336699u);
}

TEST(FontStyle, ReadsTheFontFilesKeys) {
  // Colours read with or without "0x" and in either letter case, and a DRAW_HG of 2 counts as on.
  const FontStyle style = styleOf(
      L"<FONTSTYLE NAME=\"Titel\" COLOR_VG=\"0x80FF0000\" COLOR_HG=\"ff00ff00\" DRAW_HG=\"2\" "
      L"RADIUS=\"1.5\" SAMPLES=\"8\" RINGS=\"2\" SHADOW=\"3 -1\"/>");
  EXPECT_EQ(style.getName(), L"Titel");
  EXPECT_EQ(FontStyle::toColour(style.colorVG), 0x80FF0000u);
  EXPECT_FLOAT_EQ(style.colorVG.a, 128.0f / 255.0f);
  EXPECT_EQ(FontStyle::toColour(style.colorHG), 0xFF00FF00u);
  EXPECT_TRUE(style.drawHG);
  EXPECT_FLOAT_EQ(style.radius, 1.5f);
  EXPECT_FLOAT_EQ(style.samples, 8.0f);
  EXPECT_FLOAT_EQ(style.rings, 2.0f);
  EXPECT_FLOAT_EQ(style.shadowX, 3.0f);
  EXPECT_FLOAT_EQ(style.shadowY, -1.0f);

  struct Case {
    const wchar_t* node;
    float x, y;
  };
  // A single number sets both axes, and a SHADOW child then replaces just the axis it names: "3"
  // gives 3,3, and X="-4" turns that into -4,3.
  const Case shadows[] = {
      {L"<FONTSTYLE SHADOW=\"2\"/>", 2, 2},
      {L"<FONTSTYLE SHADOW=\"3 -1\"><SHADOW Y=\"5\"/></FONTSTYLE>", 3, 5},
      {L"<FONTSTYLE SHADOW=\"3\"><SHADOW X=\"-4\"/></FONTSTYLE>", -4, 3},
      {L"<FONTSTYLE/>", 0, 0},
  };
  for (const Case& c : shadows) {
    const FontStyle s = styleOf(c.node);
    EXPECT_FLOAT_EQ(s.shadowX, c.x) << c.node;
    EXPECT_FLOAT_EQ(s.shadowY, c.y) << c.node;
  }

  // Without colours: white text over a black halo, no halo drawn.
  const FontStyle plain = styleOf(L"<FONTSTYLE NAME=\"Schlicht\"/>");
  EXPECT_EQ(FontStyle::toColour(plain.colorVG), 0xFFFFFFFFu);
  EXPECT_EQ(FontStyle::toColour(plain.colorHG), 0xFF000000u);
  EXPECT_FALSE(plain.drawHG);
  EXPECT_EQ(FontStyle::toColour(FontStyle().colorVG), 0xFFFFFFFFu);
}

TEST(FontStyle, PassesDrawShadowOrHaloBeforeTheText) {
  struct Case {
    const char* name;
    std::wstring attributes;
    std::vector<std::string> passes;  // offsets; the last is the text
  };
  // Without DRAW_HG only the text is drawn. A halo needs at least one whole direction and one
  // whole ring, and its copies then replace the single shadow copy, centred on the shadow offset:
  // radius 3 around 1,1 starts at 4,1. With 2.5 directions the spacing stays 360 / 2 = 180
  // degrees, so the third copy lands on 4,0 again.
  const Case cases[] = {
      {"no halo", L"SAMPLES=\"8\" RINGS=\"2\" RADIUS=\"2\"", {"0,0"}},
      {"shadow", L"DRAW_HG=\"1\" SHADOW=\"2\"", {"2,2", "0,0"}},
      {"shadow truncated toward zero", L"DRAW_HG=\"1\" SHADOW=\"1.9 -1.9\"", {"1,-1", "0,0"}},
      {"directions without rings", L"DRAW_HG=\"1\" SAMPLES=\"4\"", {"0,0"}},
      {"four directions around the shadow point",
       L"DRAW_HG=\"1\" SAMPLES=\"4\" RINGS=\"1\" RADIUS=\"3\" SHADOW=\"1\"",
       {"4,1", "1,4", "-2,1", "1,-2", "0,0"}},
      {"a fraction of a direction: shadow, no halo",
       L"DRAW_HG=\"1\" SAMPLES=\"0.5\" RINGS=\"1\" RADIUS=\"3\" SHADOW=\"2\"",
       {"2,2", "0,0"}},
      {"a fraction of a ring: no halo",
       L"DRAW_HG=\"1\" SAMPLES=\"4\" RINGS=\"0.5\" RADIUS=\"3\"",
       {"0,0"}},
      {"a fraction beyond whole steps adds one at their spacing",
       L"DRAW_HG=\"1\" SAMPLES=\"2.5\" RINGS=\"1\" RADIUS=\"4\"",
       {"4,0", "-4,0", "4,0", "0,0"}},
  };
  for (const Case& c : cases) {
    const FontStyle style =
        styleOf(L"<FONTSTYLE COLOR_VG=\"FFFFFFFF\" COLOR_HG=\"FF000080\" " + c.attributes + L"/>");
    const std::vector<FontPass> passes = style.getPasses();
    EXPECT_EQ(offsets(passes), c.passes) << c.name;
    for (std::size_t i = 0; i < passes.size(); ++i) {
      // Shadow and halo copies share COLOR_HG; the last pass alone takes COLOR_VG, so the text
      // ends up on top.
      EXPECT_EQ(passes[i].colour, i + 1 == passes.size() ? 0xFFFFFFFFu : 0xFF000080u) << c.name;
    }
  }
}

TEST(FontStyle, EightDirectionsOfTwoRingsMakeSixteenCopies) {
  const std::vector<FontPass> passes =
      styleOf(L"<FONTSTYLE DRAW_HG=\"1\" SAMPLES=\"8\" RINGS=\"2\" RADIUS=\"2\"/>").getPasses();
  ASSERT_EQ(passes.size(), 17u);
  const std::vector<std::string> all = offsets(passes);
  // Rings run inside directions: radii 1 and 2 at 0 degrees, then both at 45 degrees, where 0.7
  // truncates to 0 and 1.4 to 1. With the text that makes 8 * 2 + 1 = 17 passes.
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
            (std::vector<std::string>{"1,0", "2,0", "0,0", "1,1"}));
}

TEST(FontStyle, BrokenHaloNumbersStayFiniteAndBounded) {
  const std::wstring cases[] = {
      L"SAMPLES=\"1e30\" RINGS=\"1e30\" RADIUS=\"2\"",
      L"SAMPLES=\"8\" RINGS=\"2\" RADIUS=\"1e300\" SHADOW=\"-1e300\"",
  };
  for (const std::wstring& attributes : cases) {
    const std::vector<FontPass> passes =
        styleOf(L"<FONTSTYLE DRAW_HG=\"1\" " + attributes + L"/>").getPasses();
    EXPECT_LE(passes.size(),
              std::size_t{(FontStyle::kMaxHaloSteps + 1) * (FontStyle::kMaxHaloSteps + 1) + 1});
    EXPECT_GT(passes.size(), 1u);
  }
}

TEST(FontStyle, InterpolationBlendsFromTheFirstStyle) {
  FontStyle a = styleOf(
      L"<FONTSTYLE NAME=\"Normal\" COLOR_VG=\"FF000000\" COLOR_HG=\"00000000\" RADIUS=\"1\"/>");
  const FontStyle b = styleOf(
      L"<FONTSTYLE NAME=\"Markiert\" COLOR_VG=\"FFFFFFFF\" COLOR_HG=\"FF0000FF\" DRAW_HG=\"1\" "
      L"RADIUS=\"3\" SAMPLES=\"8\" RINGS=\"2\" SHADOW=\"2 4\"/>");
  FontStyle out;
  // Numbers blend as a + (b - a) * t, so radius is 1 + 2 * 0.5 = 2. The first style sets no
  // SAMPLES, which counts as 0 and gives 4 halfway to 8. The name is not blended but taken from
  // the first style.
  FontStyle::interpolate(out, a, b, 0.5f);
  EXPECT_EQ(out.getName(), L"Normal");
  EXPECT_TRUE(out.drawHG);
  EXPECT_EQ(FontStyle::toColour(out.colorVG), 0xFF808080u);
  EXPECT_EQ(FontStyle::toColour(out.colorHG), 0x80000080u);
  EXPECT_FLOAT_EQ(out.radius, 2.0f);
  EXPECT_FLOAT_EQ(out.samples, 4.0f);
  EXPECT_FLOAT_EQ(out.rings, 1.0f);
  EXPECT_FLOAT_EQ(out.shadowX, 1.0f);
  EXPECT_FLOAT_EQ(out.shadowY, 2.0f);
  // t is not clamped.
  FontStyle::interpolate(out, a, b, 2.0f);
  EXPECT_FLOAT_EQ(out.radius, 5.0f);
  // Even at t = 1, where the numbers are wholly those of the second style, the name stays with the
  // first. The halo is on here although the second style has it off, as it was above with the
  // roles swapped: one style having it is enough.
  FontStyle::interpolate(out, b, a, 1.0f);
  EXPECT_EQ(out.getName(), L"Markiert");
  EXPECT_TRUE(out.drawHG);
  EXPECT_FLOAT_EQ(out.radius, 1.0f);
}

}  // namespace
