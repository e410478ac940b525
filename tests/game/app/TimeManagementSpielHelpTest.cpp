// The help book: pages found by their texture names, sections by their
// buttons, leafing across section borders, the marked section button.

#include <string>

#include <gtest/gtest.h>

#include <gui/GUIDrawOptions.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

class HelpBookTest : public ScreensTest {
 protected:
  // Section 0 has `pages0` pages, section 1 `pages1`; both have buttons
  // with a normal and a mark texture of their own.
  void startBook(int pages0, int pages1) {
    // Pages count from 0, so three pages are P0 to P2, and a count of 0 leaves the section without
    // any texture.
    for (int page = 0; page < pages0; ++page) {
      addTexture(L"H_HELP_S0_P" + std::to_wstring(page));
    }
    for (int page = 0; page < pages1; ++page) {
      addTexture(L"H_HELP_S1_P" + std::to_wstring(page));
    }
    for (const wchar_t* name : {L"Normal0", L"Mark0", L"Normal1", L"Mark1"}) {
      addTexture(name);
    }
    const std::wstring looks0 = L"<DRAWOPTIONS TEX_NORMAL=\"Normal0\" TEX_MARK=\"Mark0\"/>";
    const std::wstring looks1 = L"<DRAWOPTIONS TEX_NORMAL=\"Normal1\" TEX_MARK=\"Mark1\"/>";
    start(window(L"H_Hilfemenue", L"", L"",
                 window(L"H_HELP_FENSTER") + window(L"H_PREV", L"BUTTON") +
                     window(L"H_NEXT", L"BUTTON") + buttonWith(L"H_HELP_S0", looks0) +
                     buttonWith(L"H_HELP_S1", looks1)),
          menu(L"HILFEMENU", L"H_Hilfemenue"));
    // Opening the menu is what puts up the first page, so the tests can check it right after
    // startBook().
    menus().activateMenu(L"HILFEMENU", 0.0);
  }

  static std::wstring buttonWith(const std::wstring& name, const std::wstring& looks) {
    return L"<WINDOW NAME=\"" + name + L"\" TYPE=\"BUTTON\"><WINDOW_PARAMS>" + looks +
           L"</WINDOW_PARAMS></WINDOW>";
  }

  // The page the book shows, as "S<section>_P<page>", or "none".
  std::wstring shownPage() {
    // The page shown is the background texture of the book's window. Cutting off the prefix turns
    // H_HELP_S0_P2 into S0_P2.
    const Zelvo::Texture2D* page =
        find(L"H_HELP_FENSTER").getDrawOptions().getTexture(Zelvo::GUIDrawOptions::kTexBackground);
    const std::wstring prefix = L"H_HELP_";
    return page ? page->getName().substr(prefix.size()) : L"none";
  }
  bool enabled(const wchar_t* name) { return find(name).getOptions().enabled; }
  // A marked section button carries its mark texture in the normal slot, so this name tells
  // whether it is marked.
  std::wstring normalLook(const wchar_t* name) {
    const Zelvo::Texture2D* texture = find(name).getDrawOptions().getTexNormal();
    return texture ? texture->getName() : L"none";
  }
};

TEST_F(HelpBookTest, LeafsThroughThePagesAndAcrossSectionBorders) {
  startBook(3, 2);
  EXPECT_EQ(shownPage(), L"S0_P0");
  EXPECT_FALSE(enabled(L"H_PREV"));
  EXPECT_TRUE(enabled(L"H_NEXT"));

  // Each step goes on from the page the one before it left, so their order matters. Going back
  // from S1_P0 lands on the last page of section 0, S0_P2, while a section button leads to that
  // section's first page.
  const struct {
    const wchar_t* button;
    const wchar_t* page;
    bool previous;
    bool next;
  } steps[] = {
      {L"H_NEXT", L"S0_P1", true, true},    {L"H_NEXT", L"S0_P2", true, true},
      {L"H_NEXT", L"S1_P0", true, true},    {L"H_NEXT", L"S1_P1", true, false},
      {L"H_NEXT", L"S1_P1", true, false},  // the last page stays
      {L"H_PREV", L"S1_P0", true, true},    {L"H_PREV", L"S0_P2", true, true},
      {L"H_HELP_S1", L"S1_P0", true, true}, {L"H_HELP_S0", L"S0_P0", false, true},
  };
  for (const auto& step : steps) {
    click(step.button);
    SCOPED_TRACE(platform::win32::toUtf8(step.button) + " to " +
                 platform::win32::toUtf8(step.page));
    EXPECT_EQ(shownPage(), step.page);
    EXPECT_EQ(enabled(L"H_PREV"), step.previous);
    EXPECT_EQ(enabled(L"H_NEXT"), step.next);
  }
}

TEST_F(HelpBookTest, MarksTheButtonOfTheSectionShownAndGivesBackItsLookAfterwards) {
  startBook(3, 2);
  EXPECT_EQ(normalLook(L"H_HELP_S0"), L"Mark0");
  EXPECT_EQ(normalLook(L"H_HELP_S1"), L"Normal1");
  click(L"H_HELP_S1");
  EXPECT_EQ(normalLook(L"H_HELP_S0"), L"Normal0");
  EXPECT_EQ(normalLook(L"H_HELP_S1"), L"Mark1");
  // Marking a button that is already marked must not take Mark1 for its own look; otherwise
  // Normal1 could not come back when section 0 is chosen below.
  click(L"H_HELP_S1");
  EXPECT_EQ(normalLook(L"H_HELP_S1"), L"Mark1") << "shown twice, still marked";
  click(L"H_HELP_S0");
  EXPECT_EQ(normalLook(L"H_HELP_S1"), L"Normal1") << "its own look back after two marks";
}

// Section 0 has the pages 0 to 299, but a step back from section 1 is expected on page 255 and not
// on 299. The count of 300 is chosen to lie beyond that limit.
TEST_F(HelpBookTest, SteppingBackIntoALongSectionLandsOnItsPage255) {
  startBook(300, 1);
  click(L"H_HELP_S1");
  click(L"H_PREV");
  EXPECT_EQ(shownPage(), L"S0_P255");
}

// The clicks go from S1_P0 to S1_P1, back to S1_P0 and then into the empty section 0. The page
// number is still 0 there, and the next step forward enters section 1 at its first page.
TEST_F(HelpBookTest, ASectionWithoutPagesShowsNoPageAndKeepsThePageNumberGoingBack) {
  startBook(0, 2);
  EXPECT_EQ(shownPage(), L"none");
  click(L"H_HELP_S1");
  click(L"H_NEXT");
  click(L"H_PREV");
  click(L"H_PREV");  // into section 0, which has no page: the page stays 0
  EXPECT_EQ(shownPage(), L"none");
  click(L"H_NEXT");
  EXPECT_EQ(shownPage(), L"S1_P0");
}

TEST_F(HelpBookTest, ASectionButtonWithoutANumberChangesNothing) {
  startBook(3, 2);
  // Leafing to page 1 first makes a wrong jump to the start of the section visible.
  click(L"H_NEXT");
  // The name has the section buttons' prefix but an x in place of the number, so no section can be
  // read from it.
  Zelvo::GUIWindow stray(gui(), L"H_HELP_Sx");
  game_->onWindowClicked(stray);
  EXPECT_EQ(shownPage(), L"S0_P1");
}

}  // namespace
}  // namespace screens_test
