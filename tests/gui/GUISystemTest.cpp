// The GUI system as a registry: GUI files with their texture files and
// templates, the widget types, the layer order, the per-frame update with
// its mouse-over refresh, the tooltip list and the device reset.

#include <cwchar>
#include <typeinfo>

#include "GUISystemTestSupport.h"
#include <graphics/TextureManager.h>
#include <gui/GUIButton.h>
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUIFrame.h>
#include <gui/GUILabel.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISlider.h>
#include <gui/GUITooltip.h>
#include <platform/d3dx9/ImageFile.h>
#include <tests/support/WorkFolder.h>

namespace {

using gui_test::box;
using gui_test::guiFile;
using gui_test::ProbeWindow;
using Zelvo::GUIWindow;
using Names = std::vector<std::wstring>;
using Calls = std::vector<std::string>;

class GuiSystem : public gui_test::SystemTest {};

// Loads three files in a row. A template name is resolved while the window naming it is being
// built, so what counts is which templates are known at that moment.
TEST_F(GuiSystem, FilesAddUpAndTemplatesServeOnlyLaterWindows) {
  load(guiFile(L"<VORLAGEN>" + box(L"V1", 5, 6, 30, 20) + L"</VORLAGEN>"));
  EXPECT_TRUE(topNames().empty()) << "a file of templates only adds no window";
  // The first window asks for a template that only a later file brings.
  const std::wstring second =
      guiFile(L"<VORLAGEN>" + box(L"V2", 1, 2, 10, 10) + L"</VORLAGEN>" +
              L"<WINDOW NAME=\"fromEarlier\" VORLAGE_PRE=\"V1 POSITION\"/>" +
              L"<WINDOW NAME=\"fromSame\" VORLAGE_PRE=\"V2 POSITION\"/>" +
              L"<WINDOW NAME=\"fromLater\" VORLAGE_PRE=\"V3 POSITION\"/>");
  load(second);
  load(guiFile(L"<VORLAGEN>" + box(L"V3", 9, 9, 9, 9) + L"</VORLAGEN>"));

  EXPECT_FLOAT_EQ(find(L"fromEarlier")->getScreenRect().left, 5.0f);
  EXPECT_FLOAT_EQ(find(L"fromSame")->getScreenRect().left, 1.0f);
  // V3 was unknown when this window was built, so its position stayed at the default 0. The later
  // load of V3 with x = 9 does not reach back to it.
  EXPECT_FLOAT_EQ(find(L"fromLater")->getScreenRect().left, 0.0f);
  // Templates and windows are looked up separately: V1 is no window, and fromSame below is no
  // template.
  EXPECT_EQ(find(L"V1"), nullptr);
  EXPECT_NE(system().findVorlage(L"V3"), nullptr);
  EXPECT_EQ(system().findVorlage(L"fromSame"), nullptr);

  // The same file again doubles its windows; lookups find the first copies.
  GUIWindow* first = find(L"fromSame");
  load(second);
  // A load appends without checking for names already taken, so three windows become six, in file
  // order within each load.
  EXPECT_EQ(topNames(), (Names{L"fromEarlier", L"fromSame", L"fromLater", L"fromEarlier",
                               L"fromSame", L"fromLater"}));
  EXPECT_EQ(find(L"fromSame"), first);
}

TEST_F(GuiSystem, OnlyTheExactTypeNamesChooseAClass) {
  struct Case {
    const wchar_t* type;
    const std::type_info& made;
  };
  // Names are compared with case, and an empty or unknown one falls back to a plain GUIWindow
  // instead of failing. typeid compares the exact dynamic class, so a derived class would not pass
  // for its base.
  const Case cases[] = {
      {L"", typeid(GUIWindow)},
      {L"WINDOW", typeid(GUIWindow)},
      {L"NONSENSE", typeid(GUIWindow)},
      {L"label", typeid(GUIWindow)},
      {L"Button", typeid(GUIWindow)},
      {L"FRAME", typeid(Zelvo::GUIFrame)},
      {L"BUTTON", typeid(Zelvo::GUIButton)},
      {L"CHECKBOX_BUTTON", typeid(Zelvo::GUICheckboxButton)},
      {L"CHECKBOX", typeid(Zelvo::GUICheckbox)},
      {L"LABEL", typeid(Zelvo::GUILabel)},
      {L"SCROLL_PANEL", typeid(Zelvo::GUIScrollPanel)},
      {L"PROGRESSBAR", typeid(Zelvo::GUIProgressBar)},
      {L"SLIDER", typeid(Zelvo::GUISlider)},
      {L"TOOLTIP", typeid(Zelvo::GUITooltip)},
  };
  for (const Case& c : cases) {
    GUIWindow* made = system().createWindow(
        gui_test::parse(L"<WINDOW NAME=\"w\" TYPE=\"" + std::wstring(c.type) + L"\"/>"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), c.made) << std::string(c.type, c.type + wcslen(c.type));
    // createWindow hands its caller the one reference there is, so the release below is what frees
    // the window.
    EXPECT_EQ(made->getRefCount(), 1);
    made->release();
  }
}

// A second system stands for any system that is not the program's: its
// windows, their children and their widgets' parts find its templates while
// they are built, and copies stay with it.
TEST_F(GuiSystem, WindowsBelongToTheSystemThatMadeThemFromTheirConstruction) {
  Zelvo::GUISystem other;
  // Both systems get a template called V with different numbers, so a lookup that went to the
  // wrong system would show as 1, 1 in place of 7, 3.
  other.load(gui_test::parse(guiFile(L"<VORLAGEN>" + box(L"V", 7, 3, 30, 20) + L"</VORLAGEN>")));
  load(guiFile(L"<VORLAGEN>" + box(L"V", 1, 1, 10, 10) + L"</VORLAGEN>"));
  GUIWindow* made = other.createWindow(gui_test::parse(
      L"<WINDOW NAME=\"top\" VORLAGE_PRE=\"V POSITION SIZE\">"
      L"<WINDOW NAME=\"child\" VORLAGE_PRE=\"V POSITION\"/><WINDOW NAME=\"ok\" TYPE=\"BUTTON\"/>"
      L"</WINDOW>"));
  ASSERT_NE(made, nullptr);
  made->updateLayout();
  EXPECT_EQ(box(made), (gui_test::Box{7, 3, 30, 20}));
  // The child takes only the position from V, counted from its parent: 7 + 7 = 14 and 3 + 3 = 6.
  // Its size was not asked for and stays 0.
  EXPECT_EQ(box(made->findWindow(L"child")), (gui_test::Box{14, 6, 0, 0}));

  GUIWindow* copy = made->clone();
  std::vector<GUIWindow*> all{made, copy};
  // This adds the three descendants of the original: the child, the button and the button's
  // caption. With the two entries already there that makes five. Of the copy only the top window
  // is checked, not its children.
  made->collectDescendants(all);
  ASSERT_EQ(all.size(), 5u) << "the button's caption is a part of its own";
  for (const GUIWindow* window : all) {
    EXPECT_EQ(&window->getSystem(), &other)
        << std::string(window->getName().begin(), window->getName().end());
  }
  copy->release();
  made->release();
}

TEST_F(GuiSystem, TopWindowsStayInLayerOrderAndMoveOnlyWithinTheirLayer) {
  load(guiFile(box(L"first", 0, 0, 5, 5) + box(L"second", 0, 0, 5, 5, L"", 5) +
               L"<WINDOW NAME=\"last\"><WINDOW_PARAMS><DRAWOPTIONS EBENE=\"-1\"/>"
               L"</WINDOW_PARAMS></WINDOW>" +
               box(L"third", 0, 0, 5, 5)));
  // Layers ascend from 0 to 5, windows of one layer keep their file order, and layer -1 comes
  // after all of these instead of before 0.
  EXPECT_EQ(topNames(), (Names{L"first", L"third", L"second", L"last"}));
  struct Step {
    const wchar_t* window;
    bool toFront;
    Names order;
  };
  // The steps build on each other, each starting from the order the one before left. The front of
  // a layer is its end in this list: first moves behind third but not past second, which is on
  // layer 5. A window alone in its layer stays where it is.
  const Step steps[] = {
      {L"first", true, {L"third", L"first", L"second", L"last"}},
      {L"second", false, {L"third", L"first", L"second", L"last"}},
      {L"first", false, {L"first", L"third", L"second", L"last"}},
      {L"last", false, {L"first", L"third", L"second", L"last"}},
  };
  for (const Step& s : steps) {
    GUIWindow* w = find(s.window);
    s.toFront ? system().bringToFront(w) : system().sendToBack(w);
    EXPECT_EQ(topNames(), s.order) << std::string(s.window, s.window + wcslen(s.window));
  }
}

TEST_F(GuiSystem, TextureFilesOfBothFormsReachTheTextureManager) {
  testing_support::WorkFolder folder;
  platform::d3dx9::DecodedImage image;
  image.info = {2, 2, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
  platform::d3dx9::ImageSurface surface;
  ASSERT_TRUE(platform::d3dx9::makeSurface(D3DFMT_A8R8G8B8, 2, 2, 1, surface));
  image.surfaces.push_back(surface);
  std::vector<BYTE> png;
  ASSERT_TRUE(platform::d3dx9::encodeImage(D3DXIFF_PNG, image, png));
  folder.write("data/gui/pixel.png", png);
  // Both definition files point to the same picture and differ only in the texture name, so each
  // name found later proves that its own file was read.
  auto definition = [](const std::string& name) {
    return "<TEXTURES><TEXTUR2D NAME=\"" + name +
           "\"><FILE FILENAME=\"data\\gui\\pixel.png\"/></TEXTUR2D></TEXTURES>";
  };
  folder.write("data/gui/listed.tex", definition("SysListed"));
  folder.write("data/gui/direct.tex", definition("SysDirect"));

  // Broken entries stand before good ones: a node without a file name and a missing file precede
  // the listed file, and the window comes last. Finding them shows that loading went on. The
  // listed path also differs in case from the file written above.
  load(
      guiFile(L"<TEXTURES FILE=\"data\\gui\\direct.tex\"/><TEXTURES NAME=\"no file\"/>"
              L"<TEXTURES FILE=\"data\\gui\\missing.tex\"/>"
              L"<TEXTURE_2DFILES><TEXTURE_2D_FILE FILENAME=\"data\\gui\\missing.tex\"/>"
              L"<TEXTURE_2D_FILE/><TEXTURE_2D_FILE FILENAME=\"data\\GUI\\LISTED.tex\"/>"
              L"</TEXTURE_2DFILES>" +
              box(L"w", 0, 0, 4, 4)));
  Zelvo::TextureManager& textures = *Zelvo::D3DInterface::getInstance()->getTextureManager();
  for (const wchar_t* name : {L"SysListed", L"SysDirect"}) {
    Zelvo::Texture2D* found = nullptr;
    EXPECT_TRUE(textures.findTexture2D(name, found)) << std::string(name, name + wcslen(name));
  }
  EXPECT_NE(find(L"w"), nullptr) << "unreadable texture files stop nothing";
}

TEST_F(GuiSystem, UpdateAdvancesTopWindowsInOrderThenFindsTheWindowUnderTheRestingMouse) {
  load(guiFile(box(L"A", 0, 0, 40, 40) + box(L"B", 50, 0, 40, 40)));
  std::vector<std::wstring> updated;
  auto note = [&updated](ProbeWindow& p) { updated.push_back(p.getName()); };
  ProbeWindow* a = gui_test::addProbe(find(L"A"), L"a", 0, 0, 10, 10);
  ProbeWindow* b = gui_test::addProbe(find(L"B"), L"b", 0, 0, 10, 10);
  a->onUpdate = b->onUpdate = note;
  // B spans x 50 to 90 and y 0 to 40, so the mouse at (75, 50) rests just below it and over no
  // window.
  system().onMouseMove(mouseAt(75, 50), Zelvo::ZelvoAchse{});
  EXPECT_EQ(mouseOverName(), L"");

  // B's probe moves under the resting mouse during the update.
  b->onUpdate = [&](ProbeWindow& p) {
    note(p);
    // The probe now covers x 70 to 80 and y 45 to 55 on the screen, which holds the mouse at (75,
    // 50). That is below B's own rectangle, so a child is found even outside its parent.
    p.getRect().pos = {0, 0, 20, 45};
    p.updateLayout();
  };
  system().update(0.1);
  EXPECT_EQ(updated, (Names{L"a", L"b"}));
  // No mouse event came in between, so update itself must search again, and only after the windows
  // have moved.
  EXPECT_EQ(mouseOverName(), L"b") << "taken in the same update";

  // Top windows are updated in list order, and A is now behind B in it, so b's note comes first.
  find(L"A")->bringToFront();
  updated.clear();
  system().update(0.1);
  EXPECT_EQ(updated, (Names{L"b", L"a"}));

  // Hidden, it loses the mouse-over at the next update, unless it holds on.
  b->getOptions().visible = false;
  // The probe's canLoseMouseOver returns this flag. While it refuses, the system keeps even a
  // hidden window as the one under the mouse.
  b->losesMouseOver = false;
  system().update(0.1);
  EXPECT_EQ(mouseOverName(), L"b");
  b->losesMouseOver = true;
  system().update(0.1);
  EXPECT_EQ(mouseOverName(), L"");
}

TEST_F(GuiSystem, AWindowLoadingAFileDuringTheUpdateLeavesTheLoopSound) {
  load(guiFile(box(L"A", 0, 0, 40, 40) + box(L"B", 50, 0, 40, 40)));
  ProbeWindow* a = gui_test::addProbe(find(L"A"), L"a", 0, 0, 10, 10);
  std::wstring many;
  for (int i = 0; i < 40; ++i) {
    many += box(L"n" + std::to_wstring(i), 0, 0, 2, 2);
  }
  int loads = 0;
  // Runs inside the system's loop over its top windows, with B still to come. Forty windows join
  // at that point; a loop walking a growing std::vector directly would be left with stale
  // iterators. The counter limits the load to the first call.
  a->onUpdate = [&](ProbeWindow&) {
    if (loads++ == 0) {
      load(guiFile(many));
    }
  };
  std::vector<std::wstring> updated;
  gui_test::addProbe(find(L"B"), L"b", 0, 0, 10, 10)->onUpdate = [&](ProbeWindow& p) {
    updated.push_back(p.getName());
  };
  system().update(0.1);
  EXPECT_EQ(updated, (Names{L"b"})) << "the windows of the update's start, each once";
  // The two windows from the start plus the forty loaded during the update.
  EXPECT_EQ(topNames().size(), 42u);
}

TEST_F(GuiSystem, EveryLoadGathersTheTooltipsOfTheWindowTreesAnew) {
  load(guiFile(L"<VORLAGEN>" + box(L"V", 0, 0, 5, 5) + L"</VORLAGEN>" + box(L"A", 0, 0, 40, 40) +
               box(L"B", 50, 0, 40, 40)));
  auto* deep = new gui_test::FakeTooltip(system(), L"deep");
  find(L"A")->addChild(deep, true, true);
  // This tooltip hangs in a template, not in a window tree. Its name is absent from the calls
  // expected below, although a load follows.
  system().findVorlage(L"V")->addChild(new gui_test::FakeTooltip(system(), L"inTemplate"), true,
                                       true);
  system().setMouseOverWindow(find(L"B"));
  EXPECT_TRUE(tooltipCalls.empty()) << "not gathered before the next load";

  auto* top = new gui_test::FakeTooltip(system(), L"top");
  find(L"B")->addChild(top, true, true);
  // An empty file adds no windows, but loading it is enough to gather the tooltips again.
  load(guiFile(L""));
  system().setMouseOverWindow(find(L"B"));  // unchanged: told all the same
  system().setMouseOverWindow(nullptr);
  system().onMouseMove(mouseAt(3, 4), Zelvo::ZelvoAchse{});
  // Tooltips are told in the order of their top windows, deep in A before top in B. The move
  // reaches them first; then the mouse at (3, 4) is found over A, and that is reported as a second
  // round.
  EXPECT_EQ(tooltipCalls, (Calls{"deep over B", "top over B", "deep over -", "top over -",
                                 "deep move 3,4", "top move 3,4", "deep over A", "top over A"}));

  const int held = deep->getRefCount();
  find(L"A")->removeChild(deep);
  // Reading the count is valid only because the system's list still holds the tooltip after its
  // parent let go. Once the next load has replaced the list, the pointer must not be used.
  EXPECT_EQ(deep->getRefCount(), held - 1) << "the list keeps its own reference";
  load(guiFile(L""));  // drops it
}

TEST_F(GuiSystem, MouseOverChangesAreAnnouncedOnce) {
  load(guiFile(box(L"A", 0, 0, 40, 40)));
  struct Receiver : sigslot::has_slots<> {
    std::vector<GUIWindow*> seen;
    void on(GUIWindow* w) { seen.push_back(w); }
  } receiver;
  system().mouseOverChanged.connect(&receiver, &Receiver::on);
  system().focusChanged.connect(&receiver, &Receiver::on);
  GUIWindow* a = find(L"A");
  system().setMouseOverWindow(a);
  system().setMouseOverWindow(a);
  system().setFocusWindow(a);
  system().setFocusWindow(a);
  system().setMouseOverWindow(nullptr);
  // The first entry comes from the mouse-over signal and the second from the focus signal, since
  // both share one slot. The repeated calls add nothing, and clearing the mouse-over is announced
  // with null.
  EXPECT_EQ(receiver.seen, (std::vector<GUIWindow*>{a, a, nullptr}));
  // The receiver is a local of this test while the system outlives it, so both signals have to let
  // go of it here.
  system().mouseOverChanged.disconnect(&receiver);
  system().focusChanged.disconnect(&receiver);
}

TEST_F(GuiSystem, ADeviceResetLaysEveryTopWindowOutAgainstTheNewScreen) {
  load(
      guiFile(L"<WINDOW NAME=\"full\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
              L"<SIZE X_REL=\"1\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS></WINDOW>"));
  GUIWindow* full = find(L"full");
  // Changing the rectangle does not lay the window out by itself; the reset below does. Half the
  // width gives a right edge of 48, so the screen is 96 pixels wide.
  full->getRect().size = {0.5f, 1, 0, 0};
  system().onResetDevice();
  EXPECT_FLOAT_EQ(full->getScreenRect().right, 48.0f);
}

}  // namespace
