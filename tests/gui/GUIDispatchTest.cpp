// The mouse as the game forwards it to the GUI system: presses that the
// special windows allow, the captured window that receives the release and
// the drag, the mouse-over rule on moves, and receivers that empty the GUI
// in the middle of it all.

#include "GUISystemTestSupport.h"

namespace {

using gui_test::box;
using gui_test::Events;
using gui_test::guiFile;
using gui_test::ProbeWindow;
using gui_test::SignalLog;
using Zelvo::GUIWindow;
using Zelvo::MB_0;
using Zelvo::MB_1;
using Zelvo::MB_2;
using Names = std::vector<std::wstring>;

constexpr Zelvo::ZelvoAchse kAxisX{};

class Dispatch : public gui_test::SystemTest {
 protected:
  // A at (0, 0) and B at (50, 0), both 40 x 40, followed by the log.
  void loadTwo() {
    load(guiFile(box(L"A", 0, 0, 40, 40) + box(L"B", 50, 0, 40, 40)));
    log.follow(*find(L"A"));
    log.follow(*find(L"B"));
  }
  void press(float x, float y, Zelvo::ZelvoMouseButton button = MB_0) {
    system().onMouseDown(mouseAt(x, y, button == MB_0), button);
  }
  void release(float x, float y, Zelvo::ZelvoMouseButton button = MB_0) {
    system().onMouseUp(mouseAt(x, y), button);
  }
  void moveTo(float x, float y, bool leftDown = false) {
    system().onMouseMove(mouseAt(x, y, leftDown), kAxisX);
  }
  std::wstring capturedName() {
    const GUIWindow* w = system().getCapturedWindow();
    return w ? w->getName() : L"";
  }

  SignalLog log;
};

TEST_F(Dispatch, TheReleaseGoesToThePressedWindowWhereverTheMouseIs) {
  loadTwo();
  press(10, 10);
  EXPECT_EQ(log.take(), (Events{"A mouseEnter", "A leftDown 1"}));
  EXPECT_EQ(capturedName(), L"A");
  moveTo(60, 10);
  EXPECT_EQ(log.take(), (Events{"A mouseLeave", "B mouseEnter"}));
  release(60, 10);
  EXPECT_EQ(log.take(), (Events{"A leftClick", "A leftUp 1"}));
  EXPECT_EQ(capturedName(), L"A") << "the capture outlives the release";

  // A press on empty screen ends the capture: moves with the button held
  // then follow the mouse-over rule.
  press(45, 50);
  EXPECT_EQ(capturedName(), L"");
  moveTo(20, 10, true);
  EXPECT_EQ(log.take(), (Events{"B mouseLeave", "A mouseEnter"}));
  release(20, 10);
  EXPECT_TRUE(log.take().empty());
}

TEST_F(Dispatch, AClickIsAReleaseWithinHalfASecondOfGuiUpdates) {
  loadTwo();
  struct Case {
    Zelvo::ZelvoMouseButton button;
    double held;
    Events events;
  };
  const Case cases[] = {
      {MB_0, 0.6, {"A leftDown 1", "A leftUp 1"}},
      {MB_0, 0.5, {"A leftDown 1", "A leftClick", "A leftUp 1"}},
      {MB_1, 0.5, {"A rightDown 1", "A rightUp 1"}},
      {MB_1, 0.25, {"A rightDown 1", "A rightClick", "A rightUp 1"}},
  };
  moveTo(10, 10);  // the updates find the mouse where it rests
  for (const Case& c : cases) {
    press(10, 10, c.button);
    system().update(c.held);
    release(10, 10, c.button);
    Events events = log.take();
    std::erase(events, "A mouseEnter");
    EXPECT_EQ(events, c.events) << c.button << " held " << c.held;
  }
}

TEST_F(Dispatch, AHeldLeftButtonDragsTheCapturedMovableWindow) {
  load(guiFile(box(L"A", 0, 0, 40, 40) +
               box(L"B", 50, 0, 40, 40, box(L"part", 5, 5, 10, 10) + box(L"inner", 5, 30, 10, 5))));
  GUIWindow* a = find(L"A");
  GUIWindow* b = find(L"B");
  a->getOptions().mouseMove = true;
  find(L"part")->getOptions().mouseMove = true;
  find(L"part")->getOptions().moveParent = true;
  find(L"inner")->getOptions().mouseMove = true;
  log.follow(*a);
  log.follow(*b);
  log.follow(*find(L"inner"));

  struct Step {
    const char* what;
    std::function<void()> act;
    Events events;
    const wchar_t* window;
    float left, top;
  };
  const Step steps[] = {
      {"grab A 10 px in", [&] { press(10, 10); }, {}, L"A", 0, 0},
      {"drag", [&] { moveTo(20, 15, true); }, {"A moved"}, L"A", 10, 5},
      {"same spot", [&] { moveTo(20, 15, true); }, {}, L"A", 10, 5},
      {"wheel",
       [&] { system().onMouseMove(mouseAt(20, 15, true), Zelvo::ZelvoAchse{2}); },
       {},
       L"A",
       10,
       5},
      // The part's grab offset places its owner: 5 px left of and above the
      // mouse, relative to the screen.
      {"grab the part", [&] { press(60, 10); }, {}, L"B", 50, 0},
      {"drag the part", [&] { moveTo(70, 20, true); }, {"B moved"}, L"B", 65, 15},
      {"grab inner", [&] { press(72, 47); }, {}, L"inner", 70, 45},
      {"drag inside B", [&] { moveTo(74, 50, true); }, {"inner moved"}, L"inner", 72, 48},
      // A right press captures too, but only the left button drags.
      {"right press", [&] { press(75, 50, MB_1); }, {}, L"inner", 72, 48},
      {"right drag", [&] { system().onMouseMove(mouseAt(80, 55), kAxisX); }, {}, L"inner", 72, 48},
  };
  for (const Step& s : steps) {
    s.act();
    Events events = log.take();
    std::erase_if(events, [](const std::string& e) {
      return e.find("Down") != std::string::npos || e.find("mouse") != std::string::npos ||
             e.find("layout") != std::string::npos;
    });
    EXPECT_EQ(events, s.events) << s.what;
    const Zelvo::FloatRect& r = find(s.window)->getScreenRect();
    EXPECT_FLOAT_EQ(r.left, s.left) << s.what;
    EXPECT_FLOAT_EQ(r.top, s.top) << s.what;
  }
  EXPECT_FLOAT_EQ(b->getScreenRect().right - b->getScreenRect().left, 40.0f);
}

TEST_F(Dispatch, APressNeedsTheSpecialWindowsToLetGoAndAnActiveTarget) {
  struct Case {
    const char* what;
    std::function<void(ProbeWindow& probe)> setUp;
    float x;  // pressed at (x, 10)
    Events events;
    const wchar_t* captured;
  };
  const Case cases[] = {
      {"plain", [](ProbeWindow&) {}, 60, {"B mouseEnter", "B leftDown 1"}, L"B"},
      {"mouse-over held, other window",
       [](ProbeWindow& p) {
         p.setMouseOver(true, nullptr);
         p.losesMouseOver = false;
       },
       60,
       {},
       L""},
      {"mouse-over held, itself",
       [](ProbeWindow& p) {
         p.setMouseOver(true, nullptr);
         p.losesMouseOver = false;
       },
       5,
       {},
       L""},
      {"focus held",
       [](ProbeWindow& p) {
         p.setFocus(true);
         p.losesFocus = false;
       },
       60,
       {},
       L""},
      {"click refused", [](ProbeWindow& p) { p.takesClicks = false; }, 5, {}, L""},
      {"disabled",
       [](ProbeWindow& p) { p.getOptions().enabled = false; },
       5,
       {"probe mouseEnter"},
       L""},
      {"disabled owner",
       [this](ProbeWindow&) { find(L"A")->getOptions().enabled = false; },
       5,
       {"probe mouseEnter"},
       L""},
  };
  for (const Case& c : cases) {
    system().clear();
    loadTwo();
    // The probe sits in A's corner, under the pointer at (5, 10).
    ProbeWindow* probe = gui_test::addProbe(find(L"A"), L"probe", 0, 0, 20, 20);
    log.follow(*probe);
    press(45, 50);  // any capture of the case before goes
    c.setUp(*probe);
    log.take();
    press(c.x, 10);
    EXPECT_EQ(log.take(), c.events) << c.what;
    EXPECT_EQ(capturedName(), c.captured) << c.what;
    release(c.x, 10);
    if (!*c.captured) {
      EXPECT_TRUE(log.take().empty()) << c.what;
    }
  }
}

TEST_F(Dispatch, AnyOtherButtonRaisesAndCapturesWithoutAButtonCall) {
  load(guiFile(box(L"A", 0, 0, 40, 40) + box(L"B", 20, 0, 40, 40) +
               box(L"Over", 10, 30, 60, 20, L"", 5)));
  log.follow(*find(L"A"));
  press(5, 5, MB_2);
  EXPECT_EQ(log.take(), (Events{"A mouseEnter"}));
  EXPECT_EQ(topNames(), (Names{L"B", L"A", L"Over"}));
  EXPECT_EQ(capturedName(), L"A");
  release(5, 5, MB_2);
  EXPECT_TRUE(log.take().empty());

  // A window still overlapped after rising (by a higher layer) takes the
  // focus with its press.
  press(5, 35);
  EXPECT_EQ(system().getFocusWindow(), find(L"A"));
  press(15, 35);
  EXPECT_EQ(system().getFocusWindow(), find(L"A")) << "the top window does not take it";
}

// Receivers that empty the GUI while it dispatches: the windows live on
// until the dispatch is done with them, and nothing stays captured.
TEST_F(Dispatch, ReceiversMayEmptyTheGuiInTheMiddleOfADispatch) {
  struct Clearer : sigslot::has_slots<> {
    void onWindow(GUIWindow&) { Zelvo::GUISystem::getInstance()->clear(); }
    void onFlag(GUIWindow&, const bool&) { Zelvo::GUISystem::getInstance()->clear(); }
  };
  struct Case {
    const char* what;
    std::function<void(GUIWindow&, Clearer&)> connect;
  };
  const Case cases[] = {
      {"on mouse enter",
       [](GUIWindow& w, Clearer& c) { w.mouseEnter.connect(&c, &Clearer::onWindow); }},
      {"on press", [](GUIWindow& w, Clearer& c) { w.leftDown.connect(&c, &Clearer::onFlag); }},
      {"on click", [](GUIWindow& w, Clearer& c) { w.leftClick.connect(&c, &Clearer::onWindow); }},
      {"on release", [](GUIWindow& w, Clearer& c) { w.leftUp.connect(&c, &Clearer::onFlag); }},
  };
  for (const Case& c : cases) {
    Clearer clearer;
    system().clear();
    load(guiFile(box(L"A", 0, 0, 40, 40, box(L"a", 5, 5, 10, 10))));
    find(L"a")->getOptions().mouseMove = true;
    c.connect(*find(L"a"), clearer);
    press(10, 10);
    moveTo(12, 12, true);
    release(12, 12);
    EXPECT_EQ(capturedName(), L"") << c.what;
    EXPECT_EQ(mouseOverName(), L"") << c.what;
    EXPECT_TRUE(topNames().empty()) << c.what;
  }
}

}  // namespace
