// Tutorial strips and pages as the tutorial manager reads, shows, advances
// and hides them.

#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "TutorialTestSupport.h"
#include <graphics/Texture2DAnimationManager.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/TutPoint.h>
#include <tests/support/WorkFolder.h>

namespace {

using gui_test::Events;
using gui_test::GoalLog;
using gui_test::windowNode;
using Zelvo::TutorialPage;
using Zelvo::TutorialStrip;

// Runs the tutorial manager against tutorial XML written inside the tests, with seven small
// windows loaded beforehand. Four windows carry the logged goals; "Leer", "Text" and "Knopf" have
// none and serve as animation, label and button targets. A test loads a tutorial, shows a strip
// through the manager, then advances it by nextPage or by update with seconds, and checks page
// indices, texts or logged goals. followAll connects to pages that already exist, so it must run
// after loadTutorial and before the first show.
class Tutorial : public gui_test::TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    loadWindows(
        windowNode(L"Basis", 0, 0, 10, 10, true) + windowNode(L"Dunkel", 0, 0, 10, 10, true) +
        windowNode(L"Seite1", 0, 0, 10, 10, true) + windowNode(L"Seite2", 0, 0, 10, 10, true) +
        windowNode(L"Leer", 0, 0, 10, 10, false) +
        windowNode(L"Text", 0, 0, 10, 10, false, L"TYPE=\"LABEL\"") +
        windowNode(L"Knopf", 0, 0, 10, 10, false, L"TYPE=\"BUTTON\""));
  }

  // Follows the windows above and every page of the strips.
  void followAll(GoalLog& log) {
    for (const wchar_t* name : {L"Basis", L"Dunkel", L"Seite1", L"Seite2"}) {
      log.follow(at(name));
    }
    for (TutorialStrip* s : manager().getStrips()) {
      for (TutorialPage* page : s->getPages()) {
        log.follow(*page);
      }
    }
  }
};

// Showing runs the strip's show blends, then the first page (window, then text), then the strip's
// own windows. Finishing runs the last page's window and hide blends, then the strip's windows,
// then the strip's hide blends. Events compares whole lists, so a changed order fails as well as a
// missing goal.
TEST_F(Tutorial, AStripShowsItsPagesInTurnAndFinishesPastTheLast) {
  // "Fehlt" names no window and is skipped both as a strip window and as a blend target. The last
  // "Dunkel" in the show blends has no goal after it and starts nothing, so the five entries there
  // log just one event, "Dunkel OBEN".
  loadTutorial(
      L"<TUT><STRIP NAME=\"S\" BLENDSPEED_HIDE=\"1\"> \"|Basis|\" \"|Fehlt|\""
      L"<BLEND_ON_SHOW> \"|Dunkel|\" \"|OBEN|\" \"|Fehlt|\" \"|OBEN|\" \"|Dunkel|\" "
      L"</BLEND_ON_SHOW>"
      L"<BLEND_ON_HIDE> \"|Dunkel|\" \"|UNTEN|\" </BLEND_ON_HIDE>"
      L"<PAGE NAME=\"P1\" GUIWINDOW=\"Seite1\" TEXT_ID=\"T1\" TEXT_LABEL=\"Text\"/>"
      L"<PAGE NAME=\"P2\" GUIWINDOW=\"Seite2\" TEXT=\"zwei\" USE_TEXTID=\"0\" TEXT_LABEL=\"Text\">"
      L"<BLEND_ON_HIDE> \"|Basis|\" \"|OBEN|\" </BLEND_ON_HIDE></PAGE>"
      L"</STRIP></TUT>");
  GoalLog log;
  followAll(log);
  TutorialStrip& s = strip(L"S");
  EXPECT_TRUE(s.isFinished()) << "a strip not yet shown counts as finished";

  ASSERT_EQ(manager().showStrip(L"S"), &s);
  EXPECT_EQ(log.take(), (Events{"Dunkel OBEN", "Seite1 AN", "text P1 T1", "Basis AN"}));
  EXPECT_FALSE(s.isFinished());

  // P2 has USE_TEXTID="0", so the request logs its literal text "zwei", where P1 logged the id
  // "T1".
  s.nextPage();
  EXPECT_EQ(log.take(), (Events{"Seite1 AUS", "Seite2 AN", "text P2 zwei"}));
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(at(L"Text")).getText(), L"zwei");

  // P2 is the last page, so this call finishes the strip. "Basis OBEN" comes from P2's own hide
  // blend and "Basis AUS" from the strip, which therefore has the last word on that window.
  s.nextPage();
  EXPECT_EQ(log.take(), (Events{"Seite2 AUS", "Basis OBEN", "Basis AUS", "Dunkel UNTEN"}));
  EXPECT_TRUE(s.isFinished());
  s.nextPage();  // every further call finishes again
  EXPECT_EQ(log.take(), (Events{"Basis AUS"}));
  // The helper first runs the GUI for 100 seconds, so the blend has ended and the alpha is exactly
  // 0.125. goalOf compares with ==, so reading the alpha in the middle of a blend would give "-".
  EXPECT_EQ(gui_test::TutorialTest::goalAfterBlends(L"Dunkel"), "UNTEN");

  // Hiding sets the index to kHidden. Finishing does not: in the next test a finished strip of two
  // pages reports index 2.
  manager().hideStrip();
  EXPECT_EQ(manager().getCurrentStrip(), nullptr);
  EXPECT_EQ(s.getPageIndex(), TutorialStrip::kHidden);
}

// Showing B makes it the current strip but leaves A running, so both are timed by the same update
// calls. C is never shown and must stay at kHidden throughout.
TEST_F(Tutorial, TheManagerAdvancesEveryShowingStripButHidesOnlyTheCurrentOne) {
  const std::wstring page = L"<PAGE MAX_TIME_SHOWN=\"3\"/>";
  loadTutorial(L"<TUT><STRIP NAME=\"A\">" + page + page + L"</STRIP><STRIP NAME=\"B\">" + page +
               page + L"</STRIP><STRIP NAME=\"C\">" + page + L"</STRIP></TUT>");
  manager().hideStrip();  // nothing current: nothing happens
  EXPECT_EQ(manager().showStrip(L"A"), &strip(L"A"));
  // Strip names are case sensitive: "b" does not find "B", and the failed call leaves A as the
  // current strip.
  EXPECT_EQ(manager().showStrip(L"b"), nullptr);
  EXPECT_EQ(manager().getCurrentStrip(), &strip(L"A"));
  manager().showStrip(L"B");

  // Two seconds are below the limit of three, so the page stays. The next call brings the sum to
  // exactly 3.0, which shows that a page ends on reaching its limit, not on exceeding it.
  manager().update(2.0);
  EXPECT_EQ(strip(L"A").getPageIndex(), 0u);
  manager().update(1.0);  // three seconds after the pages were shown
  EXPECT_EQ(strip(L"A").getPageIndex(), 1u);
  EXPECT_EQ(strip(L"B").getPageIndex(), 1u);
  EXPECT_EQ(strip(L"C").getPageIndex(), TutorialStrip::kHidden);

  // B is current and gets hidden. A still runs, so three more seconds take it from page 1 to index
  // 2, its page count, which means finished.
  manager().hideStrip();
  manager().update(3.0);
  EXPECT_EQ(strip(L"A").getPageIndex(), 2u);
  EXPECT_TRUE(strip(L"A").isFinished());
  EXPECT_EQ(strip(L"B").getPageIndex(), TutorialStrip::kHidden);
  EXPECT_EQ(strip(L"C").getPageIndex(), TutorialStrip::kHidden);
  EXPECT_EQ(manager().getCurrentStrip(), nullptr);
}

TEST_F(Tutorial, TemplatesAreFoundOnlyWhenBuiltBeforeTheElementNamingThem) {
  // Templates are built in document order: SV, then PV, then PTV. A name therefore resolves
  // backwards only: TP2 inside SV cannot see PV, and "vor" inside PV cannot see PTV, while the
  // strips after the block see all three.
  loadTutorial(
      L"<TUT><VORLAGEN>"
      L"<STRIP_VORLAGE NAME=\"SV\"> \"|Basis|\" <PAGE NAME=\"TP\" GUIWINDOW=\"Seite1\"/>"
      L"<PAGE NAME=\"TP2\" VORLAGE=\"PV\"/></STRIP_VORLAGE>"
      L"<PAGE_VORLAGE NAME=\"PV\" GUIWINDOW=\"Seite2\" MAX_TIME_SHOWN=\"4\">"
      L"<TUT_POINTS><START NAME=\"vor\" VORLAGE=\"PTV\"/><GOAL/></TUT_POINTS></PAGE_VORLAGE>"
      L"<PTS_VORLAGE NAME=\"PTV\" OFFSET=\"7 8\"/>"
      L"</VORLAGEN>"
      L"<STRIP NAME=\"S\" VORLAGE=\"SV\"><PAGE NAME=\"P\" VORLAGE=\"PV\" MAX_TIME_SHOWN=\"5\">"
      L"<TUT_POINTS><START NAME=\"eigen\" VORLAGE=\"PTV\"/></TUT_POINTS></PAGE></STRIP>"
      L"<STRIP NAME=\"X\" VORLAGE=\"FEHLT\"><PAGE NAME=\"Q\" VORLAGE=\"FEHLT\" GUIWINDOW=\"Leer\"/>"
      L"</STRIP></TUT>");
  TutorialStrip& s = strip(L"S");
  // Two pages copied from SV plus the strip's own P.
  ASSERT_EQ(s.getPages().size(), 3u);
  const TutorialStrip* vorlage = manager().getStripTemplate(L"SV");
  ASSERT_NE(vorlage, nullptr);
  EXPECT_NE(s.getPage(L"TP"), vorlage->getPage(L"TP")) << "the strip owns copies";
  EXPECT_EQ(s.getPage(L"TP")->getStrip(), &s);
  EXPECT_EQ(s.getPage(L"TP")->getWindowName(), L"Seite1");
  EXPECT_EQ(s.getPage(L"TP2")->getWindowName(), L"") << "PV came after the strip template";

  TutorialPage& p = *s.getPage(L"P");
  EXPECT_EQ(p.getWindowName(), L"Seite2");
  // One pair is inherited from PV and one is P's own: points from a template are added to, not
  // replaced.
  ASSERT_EQ(p.getPointPairs().size(), 2u);
  // The point itself exists although its template was not found; it just lacks the offset. "eigen"
  // names the same template later and gets "7 8", hence 8 for offsetY.
  EXPECT_FALSE(p.findTutPoint(L"vor")->hasOffset) << "PTV came after the page template";
  EXPECT_TRUE(p.findTutPoint(L"eigen")->hasOffset);
  EXPECT_FLOAT_EQ(p.findTutPoint(L"eigen")->offsetY, 8.0f);
  EXPECT_EQ(p.findTutPoint(L"fehlt"), nullptr);

  // The page's own MAX_TIME_SHOWN of 5 wins over the 4 from PV. The time is read after show
  // because showing starts the countdown.
  p.show(true);
  EXPECT_DOUBLE_EQ(p.getRemainingTime(), 5.0);
  p.show(false);

  // An unknown template name is no error: strip and page are still built from their own
  // attributes.
  TutorialStrip& x = strip(L"X");
  ASSERT_EQ(x.getPages().size(), 1u);
  EXPECT_EQ(x.getPages()[0]->getWindowName(), L"Leer");
  EXPECT_TRUE(x.getPages()[0]->getPointPairs().empty());
}

// Loads add up until clear is called. The offset travels through three steps here: PTV from the
// second file fills the point in PV from the third, and the page of strip B copies that point.
TEST_F(Tutorial, AFileWithoutTemplatesStillLoadsItsStripsAndLaterFilesSeeEarlierTemplates) {
  loadTutorial(L"<TUT><STRIP NAME=\"A\"><PAGE/></STRIP></TUT>");
  loadTutorial(L"<TUT><VORLAGEN><PTS_VORLAGE NAME=\"PTV\" OFFSET=\"3\"/></VORLAGEN></TUT>");
  loadTutorial(
      L"<TUT><VORLAGEN><PAGE_VORLAGE NAME=\"PV\"><TUT_POINTS><START NAME=\"p\" VORLAGE=\"PTV\"/>"
      L"</TUT_POINTS></PAGE_VORLAGE></VORLAGEN><STRIP NAME=\"B\"><PAGE "
      L"VORLAGE=\"PV\"/></STRIP></TUT>");
  // The second file holds templates alone and adds no strip, so three loads give two strips.
  ASSERT_EQ(manager().getStrips().size(), 2u);
  EXPECT_EQ(strip(L"A").getPages().size(), 1u);
  const Zelvo::TutPoint* point = strip(L"B").getPages()[0]->findTutPoint(L"p");
  ASSERT_NE(point, nullptr);
  EXPECT_FLOAT_EQ(point->offsetX, 3.0f);
}

// A receiver of the text request may change the text and the choice; a
// "TEXT_LABEL" naming neither a label nor a button sets no text and asks
// for none.
TEST_F(Tutorial, ThePageTextGoesToALabelOrTheLabelOfAButton) {
  // One page's attributes and the expected result. A null label means that nothing may be asked or
  // set; a non-empty id is checked in place of the text.
  struct Case {
    const wchar_t* keys;
    bool receiverTakesText;
    const wchar_t* label;
    const wchar_t* text;
    const wchar_t* id;
  };
  // With both TEXT_ID and TEXT given, the id wins unless USE_TEXTID is "0". In the third case the
  // receiver clears the choice itself, so its text is shown although the page has the id "T1".
  const Case cases[] = {
      {L"TEXT_LABEL=\"Text\" TEXT_ID=\"T1\" TEXT=\"eins\"", false, L"Text", L"", L"T1"},
      {L"TEXT_LABEL=\"Text\" TEXT_ID=\"T1\" TEXT=\"eins\" USE_TEXTID=\"0\"", false, L"Text",
       L"eins", L""},
      {L"TEXT_LABEL=\"Text\" TEXT_ID=\"T1\"", true, L"Text", L"vom Empfaenger", L""},
      {L"TEXT_LABEL=\"Knopf\" TEXT=\"los\" USE_TEXTID=\"0\"", false, L"Knopf", L"los", L""},
      {L"TEXT_LABEL=\"Leer\" TEXT=\"nie\" USE_TEXTID=\"0\"", false, nullptr, nullptr, nullptr},
  };
  // Text and choice arrive by reference, so what is written here is what the page then uses.
  // has_slots disconnects on destruction, which lets each round of the loop have its own receiver.
  struct Receiver : sigslot::has_slots<> {
    void onText(TutorialPage*, const std::wstring&, std::wstring& text, bool& useId) {
      ++calls;
      if (take) {
        text = L"vom Empfaenger";
        useId = false;
      }
    }
    bool take = false;
    int calls = 0;
  };
  for (const Case& c : cases) {
    // Each case reuses the name "S", and strip() returns the first match, so the previous case's
    // strip has to go first.
    manager().clear();
    loadTutorial(std::wstring(L"<TUT><STRIP NAME=\"S\"><PAGE ") + c.keys + L"/></STRIP></TUT>");
    auto& caption = dynamic_cast<Zelvo::GUILabel&>(at(L"Text"));
    Zelvo::GUILabel* knopf = dynamic_cast<Zelvo::GUIButton&>(at(L"Knopf")).getLabel();
    ASSERT_NE(knopf, nullptr);
    // Both labels start from a known text, so a result left over from the previous case cannot
    // pass, and an untouched label still reads "alt".
    for (Zelvo::GUILabel* label : {&caption, knopf}) {
      label->setTextID(L"");
      label->setText(L"alt");
    }
    Receiver receiver;
    receiver.take = c.receiverTakesText;
    strip(L"S").getPages()[0]->textRequest.connect(&receiver, &Receiver::onText);

    manager().showStrip(L"S");
    const std::string what(c.keys, c.keys + std::wcslen(c.keys));
    if (!c.label) {
      EXPECT_EQ(receiver.calls, 0) << what;
      EXPECT_EQ(caption.getText(), L"alt") << what;
      EXPECT_EQ(knopf->getText(), L"alt") << what;
      continue;
    }
    Zelvo::GUILabel& shown = std::wstring(c.label) == L"Text" ? caption : *knopf;
    EXPECT_EQ(receiver.calls, 1) << what;
    if (*c.id) {
      EXPECT_EQ(shown.getTextID(), c.id) << what;
    } else {
      EXPECT_EQ(shown.getText(), c.text) << what;
    }
  }
}

// The animation library's entry plays in the background of the
// "ANIM_WINDOW" while the page shows; either missing, the page holds none.
TEST_F(Tutorial, APageAnimatesItsWindowOnlyWithBothTheAnimationAndTheWindow) {
  // The textures are created before the library is loaded, since its frames refer to them by name.
  Zelvo::Texture2D* first = gui_test::texture(L"TutBild1");
  Zelvo::Texture2D* second = gui_test::texture(L"TutBild2");
  Zelvo::Texture2DAnimationManager::getInstance()->load(gui_test::parse(
      L"<ANIMATIONS><ANIMATION_2D NAME=\"TutAnim\" ANIMSPEED=\"1\" PLAY=\"1\">"
      L"<FRAMES TEXTUR=\"TutBild1\"/><FRAMES TEXTUR=\"TutBild2\"/></ANIMATION_2D></ANIMATIONS>"));
  loadTutorial(
      L"<TUT><STRIP NAME=\"S\"><PAGE ANIMATION=\"TutAnim\" ANIM_WINDOW=\"Leer\"/></STRIP>"
      L"<STRIP NAME=\"A\"><PAGE ANIMATION=\"Fehlt\" ANIM_WINDOW=\"Leer\"/></STRIP>"
      L"<STRIP NAME=\"W\"><PAGE ANIMATION=\"TutAnim\" ANIM_WINDOW=\"Fehlt\"/></STRIP></TUT>");
  // Strip A lacks the animation, W lacks the window. They are shown before S so that the empty
  // background checked below proves that neither put a texture there.
  for (const wchar_t* name : {L"A", L"W"}) {
    manager().showStrip(name);
    EXPECT_EQ(strip(name).getPages()[0]->getAnimation(), nullptr);
  }
  // Held by reference, so the later checks read the window's current options.
  Zelvo::GUIDrawOptions& options = at(L"Leer").getDrawOptions();
  EXPECT_EQ(options.getTexture(Zelvo::GUIDrawOptions::kTexBackground), nullptr);

  manager().showStrip(L"S");
  TutorialPage& page = *strip(L"S").getPages()[0];
  ASSERT_NE(page.getAnimation(), nullptr);
  EXPECT_EQ(options.getTexture(Zelvo::GUIDrawOptions::kTexBackground), first);
  EXPECT_TRUE(options.useBackPart);
  // The manager's update moves the page's animation on; the GUI system is not updated here.
  manager().update(1.0);  // one frame at one frame per second
  EXPECT_EQ(options.getTexture(Zelvo::GUIDrawOptions::kTexBackground), second);
  manager().hideStrip();
  EXPECT_EQ(page.getAnimation(), nullptr);
}

// Without its window a page still does its other work.
TEST_F(Tutorial, APageWhoseWindowIsMissingStillBlendsAndSetsItsText) {
  // Strip and page have no other window, so the blends on "Dunkel" and the text come from the page
  // alone.
  loadTutorial(
      L"<TUT><STRIP NAME=\"S\"><PAGE GUIWINDOW=\"Fehlt\" TEXT=\"da\" USE_TEXTID=\"0\" "
      L"TEXT_LABEL=\"Text\"><BLEND_ON_SHOW> \"|Dunkel|\" \"|OBEN|\" </BLEND_ON_SHOW>"
      L"<BLEND_ON_HIDE> \"|Dunkel|\" \"|UNTEN|\" </BLEND_ON_HIDE></PAGE></STRIP></TUT>");
  manager().showStrip(L"S");
  EXPECT_EQ(goalAfterBlends(L"Dunkel"), "OBEN");
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(at(L"Text")).getText(), L"da");
  manager().hideStrip();
  EXPECT_EQ(goalAfterBlends(L"Dunkel"), "UNTEN");
}

TEST_F(Tutorial, AnimationLibrariesNamedByTheFileJoinTheLibrary) {
  const testing_support::WorkFolder work;  // the saved file goes there
  gui_test::texture(L"TutBild1");
  Zelvo::XMLNode library = gui_test::parse(
      L"<ANIMATIONS><ANIMATION_2D NAME=\"TutDateiAnim\"><FRAMES TEXTUR=\"TutBild1\"/>"
      L"</ANIMATION_2D></ANIMATIONS>");
  // Must be saved before the tutorial is loaded, which opens it by this relative name. The two
  // entries before it, one without FILE and one naming a missing file, must not stop it from being
  // read.
  ASSERT_TRUE(library.save(L"tutorial.ani", true));
  loadTutorial(
      L"<TUT><ANIMATIONEN/><ANIMATIONEN FILE=\"fehlt.ani\"/><ANIMATIONEN FILE=\"tutorial.ani\"/>"
      L"<STRIP NAME=\"S\"><PAGE ANIMATION=\"TutDateiAnim\" ANIM_WINDOW=\"Leer\"/></STRIP></TUT>");
  // The page has to be showing before its animation is checked, because a hidden page gives it up.
  manager().showStrip(L"S");
  EXPECT_NE(strip(L"S").getPages()[0]->getAnimation(), nullptr);
}

}  // namespace
