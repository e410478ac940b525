// The label widget: its parameters, texts and signal, font and styles
// looked up late, the style chosen by mark blend and enabled state, the
// cursor, measuring, copies and templates. The font is the bitmap glyph
// set of the font tests ('A' 8 wide, 'B' inked 1..7 with an advance of 5,
// 'W' 10, all 16 high), so every glyph is a solid block of its colour.

#include <cwchar>
#include <functional>

#include "GUIWidgetTestSupport.h"
#include <graphics/Font.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <tests/graphics/FontTestSupport.h>

namespace {

using gui_test::near;
using Zelvo::GUILabel;
using Zelvo::GUIWindow;

// The font is named "default" like the first style, so a label that names neither still finds
// both. The three style colours are far apart, which lets a single pixel tell which style or blend
// was used.
const char kFonts[] = R"(
  <BITMAPFONT NAME="default" BITMAPFONT_DATA="Glyphs" HEIGHT="16" SCALE_WITH_SCREEN="0"/>
  <FONTSTYLE NAME="default" COLOR_VG="FFFFFFFF"/>
  <FONTSTYLE NAME="Schwarz" COLOR_VG="FF000000"/>
  <FONTSTYLE NAME="Rot" COLOR_VG="FFFF0000"/>)";

// Cuts each character down to one byte, which is enough for the plain ASCII parameters shown in
// failure messages.
std::string narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// Gives "{left, top, right, bottom}": the last two numbers are edges, not a width and height.
std::string rectText(const RECT& r) {
  return font_test::rectText(r);
}

// Reads the text inside the slot, so an entry also shows that the label already had its new text
// when the signal fired. The has_slots base disconnects on destruction, which matters because a
// log local to a test dies before TearDown releases the label it listens to.
struct TextLog : sigslot::has_slots<> {
  void onChanged(GUILabel& label) { texts.push_back(label.getText()); }
  std::vector<std::wstring> texts;
};

class LabelTest : public font_test::FontTest {
 protected:
  void SetUp() override {
    gui_test::engine();
    FontTest::SetUp();
    system().clear();
    loadFonts();
  }

  // The test's references go first, children as well as parents, and the shared system and the
  // fonts are taken down after the windows that use them.
  void TearDown() override {
    for (GUIWindow* window : made_) {
      window->release();
    }
    system().clear();
    FontTest::TearDown();
  }

  static Zelvo::GUISystem& system() { return *Zelvo::GUISystem::getInstance(); }

  // Kept apart from SetUp so that a test can clear the fonts and load them again later.
  void loadFonts() { loadFontFile(std::string(font_test::kGlyphSet) + kFonts); }

  // Kept until the end of the test; laid out at (x, y) with the size w x h.
  template <class W>
  W* keep(W* window, float x, float y, float w, float h, GUIWindow* parent = nullptr) {
    // The four numbers are relative x, relative y, pixel x, pixel y. With zero relative parts the
    // rectangle does not depend on the parent's size.
    window->getRect().pos = {0, 0, x, y};
    window->getRect().size = {0, 0, w, h};
    if (parent) {
      // The false leaves the caller's reference with the test, which is why the child is recorded
      // in made_ below just like a window without a parent.
      parent->addChild(window, false, true);
    } else {
      window->updateLayout();
    }
    made_.push_back(window);
    return window;
  }
  GUILabel* label(float x, float y, float w, float h, GUIWindow* parent = nullptr) {
    return keep(new GUILabel(system(), std::wstring(L"L")), x, y, w, h, parent);
  }
  GUILabel* fromNode(const std::wstring& params) {
    return keep(new GUILabel(system(), gui_test::parse(L"<WINDOW NAME=\"L\" TYPE=\"LABEL\">" +
                                                       params + L"</WINDOW>")),
                0, 0, 60, 32);
  }

  void draw(GUIWindow* root) {
    clear();
    // A failed ASSERT leaves only this helper, not the calling test, so the checks after it still
    // run, against a cleared picture.
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    GUIWindow::resetStencil();
    root->onDraw(Zelvo::FloatRect(0, 0, kWidth, kHeight));
    sprite().End();
  }

 private:
  std::vector<GUIWindow*> made_;
};

TEST_F(LabelTest, ReadsItsParametersInOrder) {
  // The first row that uses this text also sets TEXT, to show that TEXT_ID wins.
  Zelvo::XMLNode texts = gui_test::parse(
      L"<T DEF_LANGUAGE=\"DE\"><TEXT NAME=\"LABEL_GRUSS\" LANG=\"DE\">\"|Hallo|\"</TEXT></T>");
  gui_test::engine().getTextManager().load(&texts);
  struct Case {
    const wchar_t* params;
    const wchar_t* text;
    std::uint32_t flags;
    std::vector<std::wstring> styles;
    std::uint32_t inputIgnore;
    bool activateParent;
  };
  const std::vector<std::wstring> defaults{L"default", L"default", L"default"};
  // The flag words have the values of the Win32 DrawText flags. The default 0x15 is CENTER 1,
  // VCENTER 4 and WORDBREAK 0x10. LEFT and TOP are 0, so the fourth row leaves 0x10 + NOCLIP
  // 0x100. Words are case-sensitive: "center" adds nothing. Unknown words also count as 0, and a
  // FLAGS element replaces the attribute, giving RIGHT 2 + BOTTOM 8 = 0xA without CENTER. In the
  // last row the third style, which has no name of its own, takes the normal one.
  const Case cases[] = {
      {L"", L"", 0x15, defaults, 0, true},
      {L"<LABEL_PARAMS TEXT=\"Text\" TEXT_ID=\"LABEL_GRUSS\"/>", L"Hallo", 0x15, defaults, 0, true},
      {L"<LABEL_PARAMS TEXT=\"Text\" INPUT_IGNORE=\"1\" ACTIVATE_PARENT=\"0\"/>", L"Text", 0x15,
       defaults, 1, false},
      {L"<LABEL_PARAMS FLAGS=\"LEFT TOP WORDBREAK  NOCLIP\"/>", L"", 0x110, defaults, 0, true},
      {L"<LABEL_PARAMS FLAGS=\"center VCENTER\"/>", L"", 0x4, defaults, 0, true},
      {L"<LABEL_PARAMS FLAGS=\"CENTER\"><FLAGS>\"|RIGHT|\" \"|BOTTOM|\"</FLAGS></LABEL_PARAMS>",
       L"", 0xA, defaults, 0, true},
      {L"<LABEL_PARAMS FLAGS=\"Unsinn\"/>", L"", 0, defaults, 0, true},
      {L"<LABEL_PARAMS FONT_STYLENAME=\"Rot\" FONT_STYLENAME_MARK=\"Schwarz\"/>",
       L"",
       0x15,
       {L"Rot", L"Schwarz", L"Rot"},
       0,
       true},
  };
  for (const Case& c : cases) {
    const GUILabel* l = fromNode(c.params);
    const std::string where = narrow(c.params);
    EXPECT_EQ(l->getText(), c.text) << where;
    EXPECT_EQ(l->getFlags(), c.flags) << where;
    EXPECT_EQ((std::vector<std::wstring>{l->getFontStyleName(0), l->getFontStyleName(1),
                                         l->getFontStyleName(2)}),
              c.styles)
        << where;
    EXPECT_EQ(l->getOptions().inputIgnore, c.inputIgnore) << where;
    EXPECT_EQ(l->getOptions().activateParent, c.activateParent) << where;
    // The empty first row has no LABEL_PARAMS at all, and its label has no font yet. Reading that
    // element is what looks the font up, even when it names none.
    EXPECT_EQ(l->getFont() != nullptr, *c.params != 0) << where << ": resolved by the parameters";
  }
}

TEST_F(LabelTest, TextsAnnounceEveryChangeAndFollowTheLanguage) {
  Zelvo::TextManager& texts = gui_test::engine().getTextManager();
  Zelvo::XMLNode file = gui_test::parse(
      L"<T DEF_LANGUAGE=\"DE\"><TEXT NAME=\"LABEL_JA\" LANG=\"DE\">\"|Ja|\"</TEXT>"
      L"<TEXT NAME=\"LABEL_JA\" LANG=\"EN\">\"|Yes|\"</TEXT></T>");
  texts.load(&file);
  GUILabel* l = label(0, 0, 60, 32);
  TextLog log;
  l->textChanged.connect(&log, &TextLog::onChanged);
  l->setText(L"x");
  l->setText(L"x");
  l->setTextID(L"LABEL_JA");
  // The second "x" is announced although the text stays the same, and the ID is announced with the
  // text it resolves to.
  EXPECT_EQ(log.texts, (std::vector<std::wstring>{L"x", L"x", L"Ja"}));
  EXPECT_EQ(l->getTextID(), L"LABEL_JA");

  // This file holds no texts and only switches the default language, so the entries loaded before
  // have to survive the second load.
  Zelvo::XMLNode english = gui_test::parse(L"<T DEF_LANGUAGE=\"EN\"/>");
  texts.load(&english);
  EXPECT_EQ(l->getText(), L"Yes") << "looked up at every use";
  Zelvo::XMLNode german = gui_test::parse(L"<T DEF_LANGUAGE=\"DE\"/>");
  texts.load(&german);
  // An unknown ID gives an empty text instead of falling back to the "x" set earlier. Whichever of
  // the two setters ran last decides what getText uses.
  l->setTextID(L"LABEL_FEHLT");
  EXPECT_EQ(l->getText(), L"");
  l->setText(L"wieder");
  EXPECT_EQ(l->getText(), L"wieder");
  EXPECT_EQ(l->getTextID(), L"LABEL_FEHLT") << "both texts stay stored";

  // The styles have indices 0 to 2. An index past the end is ignored and must leave the last style
  // as it was.
  l->setFontStyle(L"Rot", 3);
  EXPECT_EQ(l->getFontStyleName(2), L"default");
}

TEST_F(LabelTest, MeasuresWithItsFlagsOnceAFontExists) {
  GUILabel* l = label(10, 10, 20, 30);
  l->setText(L"AB AB");
  // The width is 8 for 'A' plus 7 up to the inked edge of 'B', not its advance of 5: 10 + 15 = 25.
  // Two lines of 16 reach 42, past the label's bottom at 40. The centring flags do not move the
  // measured rectangle, whose corner stays at 10, 10.
  EXPECT_EQ(rectText(l->getTextRect()), "{10, 10, 25, 42}") << "broken to the width, unclipped";
  l->setFlags(0);
  EXPECT_EQ(rectText(l->getTextRect()), "{10, 10, 44, 26}");
  l->setFont(L"Fehlt");
  EXPECT_EQ(l->getFont(), nullptr);
  EXPECT_EQ(rectText(l->getTextRect()), "{10, 10, 30, 40}") << "no font: the rectangle";

  // A caption made before the font file finds font and style later.
  fonts().clearAll();
  GUILabel* early = label(0, 0, 60, 32);
  early->setText(L"A");
  early->setFlags(0);
  // With no font loaded the label's own rectangle stands in for the measure, and drawing below
  // leaves no ink. Neither attempt may settle the lookup for good, since the same label has to
  // find the font after loadFonts.
  EXPECT_EQ(rectText(early->getTextRect()), "{0, 0, 60, 32}");
  draw(early);
  EXPECT_FALSE(ink().any());
  loadFonts();
  EXPECT_EQ(rectText(early->getTextRect()), "{0, 0, 8, 16}");
  draw(early);
  EXPECT_EQ(rectText(RECT{ink().left, ink().top, ink().right, ink().bottom}), "{0, 0, 8, 16}");
  EXPECT_TRUE(near(backBuffer().at(4, 8), 0xFFFFFFFF));
}

TEST_F(LabelTest, TheStyleFollowsTheMarkBlendTheEnabledChainAndTheAlphaChain) {
  struct Case {
    const char* name;
    std::function<void(GUIWindow& parent, GUILabel& label)> setUp;
    std::uint32_t expected;
  };
  // Each label starts with black as normal, white as mark and red as disabled style, so half a
  // mark blend is the grey 0x80. In the third row the parent's blend of 1.0 would give white, so
  // grey proves that the label's own blend counts once activateParent is off. The last row
  // multiplies 0.5 by 0.5: a quarter of white over the background gives 0x64, while half of white
  // would already give 0x7F or more.
  const Case cases[] = {
      {"normal", [](GUIWindow&, GUILabel&) {}, 0xFF000000},
      {"the parent's mark blend halfway",
       [](GUIWindow& p, GUILabel&) { p.getInputState().markBlend = 0.5; }, 0xFF808080},
      {"its own mark blend without activation",
       [](GUIWindow& p, GUILabel& l) {
         p.getInputState().markBlend = 1.0;
         l.getOptions().activateParent = false;
         l.getInputState().markBlend = 0.5;
       },
       0xFF808080},
      {"a disabled parent", [](GUIWindow& p, GUILabel&) { p.getOptions().enabled = false; },
       0xFFFF0000},
      {"half of half the alpha",
       [](GUIWindow& p, GUILabel& l) {
         p.getDrawOptions().alpha = 0.5;
         l.getDrawOptions().alpha = 0.5;
         l.setFontStyle(L"default", 0);
       },
       0xFF646464},
  };
  for (const Case& c : cases) {
    GUIWindow* parent = keep(new GUIWindow(system(), L"P"), 0, 0, 96, 64);
    GUILabel* l = label(10, 10, 60, 30, parent);
    l->setText(L"A");
    l->setFlags(0);
    l->setFontStyle(L"Schwarz", 0);
    l->setFontStyle(L"default", 1);
    l->setFontStyle(L"Rot", 2);
    // Runs after the styles are set, because the last case replaces the normal style with white.
    c.setUp(*parent, *l);
    draw(parent);
    // The 'A' covers 10..18 by 10..26 on screen, so this is the middle of a solid block.
    EXPECT_TRUE(near(backBuffer().at(14, 18), c.expected)) << c.name;
  }
}

TEST_F(LabelTest, TheCursorStandsBeforeItsCharacterOrAfterTheText) {
  struct Case {
    const char* name;
    bool shown;
    std::int32_t position;
    const wchar_t* text;
    std::uint32_t flags;
    const char* inked;
    int blankInked;  // whether x 20 (inside the blank of "WA A") is inked; -1 not asked
  };
  // The cursor 'W' is 10 wide and "A A" is 20, so the ink ends at 30 wherever the cursor stands,
  // and the pixel at x 20 has to tell the places apart. Placed first or second, the cursor leaves
  // the blank at 18..22. Placed last, it covers 20..30 itself. Position -1 means after the text.
  // In the last row the text is centred alone, (60 - 20) / 2 = 20, and the cursor is attached at
  // 40..50; centred together they would start at 15.
  const Case cases[] = {
      {"hidden", false, 0, L"A A", 0, "{0, 0, 20, 16}", -1},
      {"before the first character", true, 0, L"A A", 0, "{0, 0, 30, 16}", 0},
      {"inside the text", true, 1, L"A A", 0, "{0, 0, 30, 16}", 0},
      {"after the text", true, -1, L"A A", 0, "{0, 0, 30, 16}", 1},
      {"at the end", true, 3, L"A A", 0, "{0, 0, 30, 16}", 1},
      {"alone, placed by the flags", true, -1, L"", GUILabel::kDefaultFlags, "{25, 8, 35, 24}", -1},
      {"after centred text", true, -1, L"A A", GUILabel::kDefaultFlags, "{20, 8, 50, 24}", -1},
  };
  for (const Case& c : cases) {
    GUILabel* l = label(0, 0, 60, 32);
    l->setText(c.text);
    l->setFlags(c.flags);
    l->setCursorShown(c.shown);
    l->setCursorPos(c.position);
    l->setCursorChar(L'W');
    draw(l);
    const testing_support::Ink drawn = ink();
    EXPECT_EQ(rectText(RECT{drawn.left, drawn.top, drawn.right, drawn.bottom}), c.inked) << c.name;
    if (c.blankInked >= 0) {
      // Alpha is masked off on both sides so that only the colour decides whether the pixel was
      // drawn.
      const std::uint32_t pixel = backBuffer().at(20, 8) & 0xFFFFFF;
      EXPECT_EQ(pixel != (kBackground & 0xFFFFFF), c.blankInked == 1)
          << c.name << std::hex << " " << pixel;
    }
  }
}

TEST_F(LabelTest, CopiesShareTheFontAndTemplatesPassWhatTheyAreAskedFor) {
  GUILabel* source = label(0, 0, 60, 32);
  // Text, flags and mark style all differ from a fresh label's, so a value that a template passes
  // on can be told from a default.
  source->setText(L"Quelle");
  source->setFlags(0x2);
  source->setFontStyle(L"Rot", 1);
  source->setFont(L"default");
  ASSERT_NE(source->getFont(), nullptr);
  TextLog log;
  source->textChanged.connect(&log, &TextLog::onChanged);
  // Others may hold the font too, so the count is compared with this starting value and not with a
  // fixed number.
  const int references = source->getFont()->getRefCount();
  GUIWindow* copy = source->clone();
  auto* copied = dynamic_cast<GUILabel*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(source->getFont()->getRefCount(), references + 1);
  EXPECT_EQ(copied->getText(), L"Quelle");
  EXPECT_EQ(copied->getFontStyleName(1), L"Rot");
  // The log was connected before the clone was made, so a copied connection would show up here as
  // an entry "Kopie".
  copied->setText(L"Kopie");
  EXPECT_TRUE(log.texts.empty()) << "the copy's signal starts unconnected";
  copy->release();
  EXPECT_EQ(source->getFont()->getRefCount(), references);

  namespace Aspect = Zelvo::GUIVorlageAspect;
  struct Case {
    std::int32_t mask;
    const wchar_t* text;
    std::uint32_t flags;
    const wchar_t* markStyle;
  };
  // Each mask bit brings over its own group and leaves the other two at their defaults. Mask 0
  // brings over none of the three.
  const Case cases[] = {
      {0, L"", GUILabel::kDefaultFlags, L"default"},
      {Aspect::kTextIds, L"Quelle", GUILabel::kDefaultFlags, L"default"},
      {Aspect::kOptions, L"", 0x2, L"default"},
      {Aspect::kFontStyles, L"", GUILabel::kDefaultFlags, L"Rot"},
  };
  for (const Case& c : cases) {
    GUILabel* l = label(0, 0, 60, 32);
    l->applyVorlage(source, c.mask);
    EXPECT_EQ(l->getText(), c.text) << c.mask;
    EXPECT_EQ(l->getFlags(), c.flags) << c.mask;
    EXPECT_EQ(l->getFontStyleName(1), c.markStyle) << c.mask;
  }
}

}  // namespace
