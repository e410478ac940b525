// Bitmap fonts: glyph sets read from the font file, texts laid out into
// lines of glyph quads, and the quads drawn through the sprite renderer.
// The glyph set is the one of FontTestSupport.h: '?' 4 wide, 'A' 8, 'B' 6
// with A 1 and C -2, 'W' 10, the blank 4 (clear), all 16 high.

#include "FontTestSupport.h"
#include <graphics/BitmapFont.h>
#include <graphics/BitmapFontData.h>
#include <graphics/BitmapFontText.h>
#include <graphics/FontStyle.h>

namespace {

using font_test::FontTest;
using Zelvo::BitmapFontData;
using Zelvo::BitmapFontText;

// The shared glyph set comes first, then sets and fonts for single cases. "Gross" has one letter
// in a zero size of 60, "Leer" no letters, "Eigen" a letter without a character and 'A' twice, and
// "Ohne" names a set that does not exist. SCALE_WITH_SCREEN="0" keeps heights in plain pixels;
// "Skaliert" leaves it out and is scaled.
const std::string kFonts = std::string(font_test::kGlyphSet) + R"(
  <BITMAPFONT_DATA NAME="Gross" ZERO_SIZE="60"><LETTER TYPE="M" ABC="0 40 0"/></BITMAPFONT_DATA>
  <BITMAPFONT_DATA NAME="Leer"/>
  <BITMAPFONT_DATA NAME="Eigen">
    <LETTER TYPE="" L="0" W="4"/>
    <LETTER TYPE="A" L="4" W="8" ABC="2"/>
    <LETTER TYPE="A" L="4" W="8" ABC="0 6"/>
  </BITMAPFONT_DATA>
  <BITMAPFONT NAME="Bitmap" BITMAPFONT_DATA="Glyphs" HEIGHT="16" SCALE_WITH_SCREEN="0"/>
  <BITMAPFONT NAME="Bitmap20" BITMAPFONT_DATA="Glyphs" HEIGHT="20" SCALE_WITH_SCREEN="0"/>
  <BITMAPFONT NAME="Gross30" BITMAPFONT_DATA="Gross" HEIGHT="30" SCALE_WITH_SCREEN="0"/>
  <BITMAPFONT NAME="Leer16" BITMAPFONT_DATA="Leer" HEIGHT="16" SCALE_WITH_SCREEN="0"/>
  <BITMAPFONT NAME="Skaliert" BITMAPFONT_DATA="Glyphs" HEIGHT="48"/>
  <BITMAPFONT NAME="Ohne" BITMAPFONT_DATA="Fehlt" HEIGHT="16"/>
  <FONTSTYLE NAME="Rot" COLOR_VG="FFFF0000"/>
  <FONTSTYLE NAME="RotSchatten" COLOR_VG="FFFF0000" COLOR_HG="FF0000FF" DRAW_HG="1" SHADOW="2"/>)";

class BitmapFontTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    loadFontFile(kFonts);
  }

  static Zelvo::Font* font(const std::wstring& name) { return fonts().getFont(name); }

  // Each line as its quads, "char:left-right", rows checked apart.
  static std::vector<std::string> layout(const std::wstring& text, DWORD format = 0,
                                         RECT box = RECT{0, 0, 200, 100},
                                         const std::wstring& fontName = L"Bitmap") {
    // The layout runs by itself, without a draw, so positions can be compared as whole numbers
    // instead of being read back from pixels.
    Zelvo::BitmapFontText laidOut(font(fontName), nullptr);
    laidOut.text = text;
    laidOut.format = format;
    laidOut.rect = box;
    laidOut.layout();
    // The cast to a reference throws if the name belongs to another kind of font. The set is null
    // for "Ohne"; it is not touched then, because that layout has no lines.
    const BitmapFontData* data = dynamic_cast<Zelvo::BitmapFont&>(*font(fontName)).getFontData();
    std::vector<std::string> lines;
    for (const Zelvo::BitmapLine& line : laidOut.getLines()) {
      std::string quads;
      for (const Zelvo::BitmapQuad& quad : line.quads) {
        // The first of these characters drawn with the quad's glyph.
        char shown = '-';
        // Characters the set lacks share its first glyph, so '?' has to be tried first. For the
        // same reason the single letter of "Gross" is shown as '?'. A quad without a glyph stays
        // '-'.
        for (char c : std::string("?ABW ")) {
          if (quad.glyph && quad.glyph == data->getGlyph(static_cast<wchar_t>(c))) {
            shown = c;
            break;
          }
        }
        // A blank is shown as itself, which is why expected lines have two spaces in a row before
        // its colon.
        quads += (quads.empty() ? "" : " ") + std::string(1, shown) + ":" +
                 std::to_string(quad.rect.left) + "-" + std::to_string(quad.rect.right);
      }
      lines.push_back(quads);
    }
    return lines;
  }

  // The rows of every quad, line by line: "top-bottom".
  static std::vector<std::string> rows(const std::wstring& text, DWORD format, RECT box,
                                       const std::wstring& fontName) {
    // The same layout as above, but with the lines run together: a list of two entries may be two
    // lines or two quads of one line.
    Zelvo::BitmapFontText laidOut(font(fontName), nullptr);
    laidOut.text = text;
    laidOut.format = format;
    laidOut.rect = box;
    laidOut.layout();
    std::vector<std::string> out;
    for (const Zelvo::BitmapLine& line : laidOut.getLines()) {
      for (const Zelvo::BitmapQuad& quad : line.quads) {
        out.push_back(std::to_string(quad.rect.top) + "-" + std::to_string(quad.rect.bottom));
      }
    }
    return out;
  }

  // Draws by names in red and answers the rectangle given back.
  RECT draw(const std::wstring& text, RECT box, DWORD format = 0,
            const std::wstring& style = L"Rot", const std::wstring& fontName = L"Bitmap") {
    // `box` is this method's own copy, so what the call writes into it is returned while the
    // caller's rectangle stays as it was.
    fonts().drawTextWithFontName(fontName, text, box, format, style);
    return box;
  }
};

using Lines = std::vector<std::string>;

TEST_F(BitmapFontTest, LaysWordsOutIntoLines) {
  struct Case {
    const char* name;
    std::wstring text;
    DWORD format;
    int boxWidth;
    Lines lines;
  };
  const std::wstring noEntry(1, static_cast<wchar_t>(0xFFFF));
  // In "AB", 'A' takes 0-8 and 'B' starts after its A of 1, at 9-15. In "BA", 'B' takes 1-7 and
  // its C of -2 puts the pen at 5, where 'A' starts. In the word break case "AAAA" is 32 wide and
  // "BB" no longer fits in 40, so it opens a new line and the blank between them leaves no quad.
  const Case cases[] = {
      {"empty lines at the ends go", L"\n\nAB\n\n", 0, 200, {"A:0-8 B:9-15"}},
      {"empty lines between stay", L"A\n\nB", 0, 200, {"A:0-8", "", "B:1-7"}},
      {"return and line feed start two lines", L"A\r\nB", 0, 200, {"A:0-8", "", "B:1-7"}},
      {"runs of blanks become one space quad", L"A  B", 0, 200, {"A:0-8  :8-12 B:13-19"}},
      {"a negative C moves the next glyph left", L"BA", 0, 200, {"B:1-7 A:5-13"}},
      {"word break before the word that does not fit",
       L"AAAA BB",
       DT_WORDBREAK,
       40,
       {"A:0-8 A:8-16 A:16-24 A:24-32", "B:1-7 B:6-12"}},
      {"a word wider than the box stays whole",
       L"WWWWW",
       DT_WORDBREAK,
       20,
       {"W:0-10 W:10-20 W:20-30 W:30-40 W:40-50"}},
      {"without word break no line breaks",
       L"AAAA BB",
       0,
       10,
       {"A:0-8 A:8-16 A:16-24 A:24-32  :32-36 B:37-43 B:42-48"}},
      {"characters the set lacks take the first glyph", L"x", 0, 200, {"?:0-4"}},
      {"so does U+FFFF", noEntry, 0, 200, {"?:0-4"}},
      {"no text, no line", L" \n ", 0, 200, {}},
  };
  // Only the width varies; the height of 100 has no effect on these texts, which are aligned to
  // the top.
  for (const Case& c : cases) {
    EXPECT_EQ(layout(c.text, c.format, RECT{0, 0, c.boxWidth, 100}), c.lines) << c.name;
  }
}

TEST_F(BitmapFontTest, PlacesLinesInTheBox) {
  struct Case {
    const char* name;
    std::wstring text;
    DWORD format;
    RECT box;
    std::wstring font;
    Lines quads;
    std::vector<std::string> rows;
  };
  // At height 20 the glyphs grow by 20/16, so 'A' is 10 wide; two lines take 40 of the 100 rows
  // and start at 100 + 30. For "BA" the line counts as 1 + 6 + 8 = 15 wide without the -2, so it
  // starts at 185 and 'A' ends at 198, short of the edge at 200. "Skaliert" is 48 x 64/768 = 4
  // high, which leaves 'W' 2.5 wide, given as 2.
  const Case cases[] = {
      {"centred vertically: two lines of 20 in 100..200",
       L"A\nA",
       DT_VCENTER,
       {0, 100, 200, 200},
       L"Bitmap20",
       {"A:0-10", "A:0-10"},
       {"130-150", "150-170"}},
      {"bottom wins over vcentre",
       L"A\nA",
       DT_VCENTER | DT_BOTTOM,
       {0, 100, 200, 200},
       L"Bitmap20",
       {"A:0-10", "A:0-10"},
       {"160-180", "180-200"}},
      {"a line 50 wide centred in 0..200 starts at 75",
       L"WWWWW",
       DT_CENTER,
       {0, 0, 200, 50},
       L"Bitmap",
       {"W:75-85 W:85-95 W:95-105 W:105-115 W:115-125"},
       {"0-16", "0-16", "0-16", "0-16", "0-16"}},
      {"right wins over centre; a negative C does not narrow the line",
       L"BA",
       DT_CENTER | DT_RIGHT,
       {0, 0, 200, 50},
       L"Bitmap",
       {"B:186-192 A:190-198"},
       {"0-16", "0-16"}},
      {"zero size 60 at height 30: B 40 becomes 20 x 30",
       L"M",
       0,
       {0, 0, 200, 50},
       L"Gross30",
       {"?:0-20"},
       {"0-30"}},
      {"a set without letters: an empty em per character",
       L"AB",
       0,
       {0, 0, 200, 50},
       L"Leer16",
       {"-:0-16 -:16-32"},
       {"0-16", "0-16"}},
      {"scaled with the screen (64 of 768 high)",
       L"W",
       0,
       {0, 0, 200, 50},
       L"Skaliert",
       {"W:0-2"},
       {"0-4"}},
  };
  // Each text is laid out twice, once for the columns and once for the rows.
  for (const Case& c : cases) {
    EXPECT_EQ(layout(c.text, c.format, c.box, c.font), c.quads) << c.name;
    EXPECT_EQ(rows(c.text, c.format, c.box, c.font), c.rows) << c.name;
  }
}

TEST_F(BitmapFontTest, GlyphSetsFollowTheirLetters) {
  BitmapFontData* own = fonts().getBitmapFontInterface().findFontData(L"Eigen");
  ASSERT_NE(own, nullptr);
  // The letter without a character is skipped; the later 'A' wins and both stay.
  ASSERT_EQ(own->getGlyphs().size(), 2u);
  // The lookup gives the address of an entry in the glyph list, so identity can be tested, not
  // just equal values.
  EXPECT_EQ(own->getGlyph(L'A'), &own->getGlyphs()[1]);
  // The B of "0 6" replaces the width of 8 from the rectangle.
  EXPECT_FLOAT_EQ(own->getGlyph(L'A')->b, 6.0f);
  // An unknown character falls back to the first glyph kept, here the earlier 'A'.
  EXPECT_EQ(own->getGlyph(L'z'), &own->getGlyphs()[0]);
  EXPECT_FLOAT_EQ(own->getGlyphs()[0].a, 2.0f);
  EXPECT_FLOAT_EQ(own->getGlyphs()[0].b, 8.0f);  // from the rectangle: ABC listed only A
  EXPECT_EQ(own->getGlyphs()[0].texture, nullptr);

  const BitmapFontData* glyphs = fonts().getBitmapFontInterface().findFontData(L"Glyphs");
  ASSERT_NE(glyphs, nullptr);
  // One over the zero size. Times the font height it gives the glyph scale: 20/16 = 1.25 for
  // "Bitmap20".
  EXPECT_FLOAT_EQ(glyphs->getZeroScale(), 1.0f / 16.0f);
  const Zelvo::BitmapGlyph* blank = glyphs->getGlyph(L' ');
  // Without this check a missing blank would go unnoticed, since the lookup would answer with the
  // first glyph.
  ASSERT_NE(blank, glyphs->getGlyph(L'x')) << "the blank comes from the TYPE child";
  // The widths of the other four glyphs, 4 + 8 + 6 + 10, put the blank at 28.
  EXPECT_EQ(blank->rect.left, 28);
  EXPECT_EQ(blank->rect.right, 32);
  EXPECT_NE(blank->texture, nullptr);

  // A letter for U+FFFF has no table entry to take.
  Zelvo::XMLNode node(L"BITMAPFONT_DATA");
  auto* letter = new Zelvo::XMLNode(L"LETTER");
  letter->addAttribute(new Zelvo::XMLAttribute(L"TYPE", std::wstring(1, wchar_t{0xFFFF})));
  node.addChild(letter);
  const BitmapFontData noEntry(d3d().getTextureContext(), &node);
  EXPECT_TRUE(noEntry.getGlyphs().empty());

  // A font naming a set that was never loaded has none, and lays out nothing.
  auto* missing = dynamic_cast<Zelvo::BitmapFont*>(font(L"Ohne"));
  // The font itself exists even though its set does not, so a lookup by name is no proof that it
  // can draw.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getFontData(), nullptr);
  EXPECT_TRUE(layout(L"A", 0, RECT{0, 0, 200, 100}, L"Ohne").empty());
}

TEST_F(BitmapFontTest, DrawsGlyphQuadsInEachPass) {
  // 'A' is 8 x 16 texels, 'B' 6 x 16, both opaque; the blank is clear.
  const RECT box{10, 10, 90, 60};
  // Without DT_CALCRECT the rectangle comes back unchanged.
  EXPECT_EQ(font_test::rectText(draw(L"AB", box)), font_test::rectText(box));
  const font_test::Ink red = ink(0xFF0000);
  EXPECT_EQ(red.pixels, (8 + 6) * 16);
  // 'A' covers 10-18 and 'B', after its A of 1, covers 19-25. The right and bottom edges are
  // exclusive.
  EXPECT_EQ(font_test::rectText({red.left, red.top, red.right, red.bottom}),
            font_test::rectText({10, 10, 25, 26}));
  // With no batch open, the draw opens one and has to close it again.
  EXPECT_FALSE(sprite().isDrawing()) << "a batch of its own";

  clear();
  draw(L"A A x", box);
  EXPECT_EQ(ink(0xFF0000).pixels, (8 + 8 + 4) * 16) << "blank clear, 'x' as '?'";

  // The shadow goes underneath, two pixels down and right.
  clear();
  // Now the caller has a batch open; the draw must join it and must not end it.
  sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  draw(L"AB", box, 0, L"RotSchatten");
  EXPECT_TRUE(sprite().isDrawing()) << "the caller's batch stays open";
  sprite().End();
  // The full count of red shows that the shadow was drawn first: drawn later, it would have
  // covered part of the text.
  EXPECT_EQ(ink(0xFF0000).pixels, (8 + 6) * 16);
  const font_test::Ink blue = ink(0x0000FF);
  // Only some blue is asked for, as the text hides part of the shadow. Its far edges stay visible:
  // 25 + 2 and 26 + 2.
  EXPECT_GT(blue.pixels, 0);
  EXPECT_EQ(blue.right, 27);
  EXPECT_EQ(blue.bottom, 28);

  // Nothing for a set without letters, an unknown style or an unknown font.
  clear();
  // This font still lays out a quad per character, but the quads have no glyph to draw.
  draw(L"AB", box, 0, L"Rot", L"Leer16");
  draw(L"AB", box, 0, L"Fehlt");
  draw(L"AB", box, 0, L"Rot", L"Fehlt");
  // One check after all three draws, for ink of any colour.
  EXPECT_FALSE(ink().any());
}

TEST_F(BitmapFontTest, MeasuringAnswersTheExtentAndDrawsNothing) {
  struct Case {
    const char* name;
    std::wstring text;
    DWORD format;
    RECT box;
    RECT extent;
  };
  // "AB" is 1 + 6 + 8 = 15 wide and a line is 16 high, so two lines from (10, 20) end at (25, 52).
  // In the word break case the second "AB" does not fit in 20, which makes two lines of 15
  // although the box has no height. An empty text gives an empty extent at the corner.
  const Case cases[] = {
      {"two lines, the wider counts", L"AB\nA", DT_CALCRECT, {10, 20, 100, 100}, {10, 20, 25, 52}},
      {"alignment keeps the corner",
       L"AB",
       DT_CALCRECT | DT_CENTER | DT_BOTTOM,
       {10, 20, 100, 100},
       {10, 20, 25, 36}},
      {"word break narrows the lines",
       L"AB AB",
       DT_CALCRECT | DT_WORDBREAK | DT_NOCLIP,
       {0, 0, 20, 0},
       {0, 0, 15, 32}},
      {"no text", L"", DT_CALCRECT, {5, 6, 50, 60}, {5, 6, 5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_test::rectText(draw(c.text, c.box, c.format)), font_test::rectText(c.extent))
        << c.name;
  }
  EXPECT_FALSE(ink().any());
}

}  // namespace
