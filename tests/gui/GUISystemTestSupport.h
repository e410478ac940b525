#pragma once
// What the tests of the GUI system share: GUI files written in pixels, a
// window whose refusals and update the test decides, a stand-in tooltip
// that writes down what the system tells it, and a mouse.

#include <functional>
#include <string>
#include <vector>

#include "GUIWindowTestSupport.h"
#include <input/MouseState.h>

namespace gui_test {

// A "WINDOW" node at (x, y), w x h pixels inside its parent, on `layer`,
// holding `inner` (child windows).
inline std::wstring box(const std::wstring& name, int x, int y, int w, int h,
                        const std::wstring& inner = L"", int layer = 0) {
  return L"<WINDOW NAME=\"" + name + L"\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" +
         std::to_wstring(x) + L"\" Y_OFF=\"" + std::to_wstring(y) + L"\"/><SIZE X_OFF=\"" +
         std::to_wstring(w) + L"\" Y_OFF=\"" + std::to_wstring(h) +
         L"\"/></GUIRECT><DRAWOPTIONS EBENE=\"" + std::to_wstring(layer) + L"\"/></WINDOW_PARAMS>" +
         inner + L"</WINDOW>";
}

inline std::wstring guiFile(const std::wstring& content) {
  return L"<GUI>" + content + L"</GUI>";
}

// A window whose refusals are the test's and which runs `onUpdate` after
// its own update.
class ProbeWindow : public Zelvo::GUIWindow {
 public:
  ProbeWindow(Zelvo::GUISystem& system, const std::wstring& name) : GUIWindow(system, name) {}
  bool canLoseMouseOver() const override { return losesMouseOver; }
  bool canLoseFocus() const override { return losesFocus; }
  bool acceptsClick() const override { return takesClicks; }
  void update(double dt) override {
    GUIWindow::update(dt);
    if (onUpdate) {
      onUpdate(*this);
    }
  }

  bool losesMouseOver = true;
  bool losesFocus = true;
  bool takesClicks = true;
  std::function<void(ProbeWindow&)> onUpdate;
};

// Puts a probe of w x h pixels at (x, y) into `parent`, which owns it.
inline ProbeWindow* addProbe(Zelvo::GUIWindow* parent, const std::wstring& name, float x, float y,
                             float w, float h) {
  auto* probe = new ProbeWindow(parent->getSystem(), name);
  probe->getRect().pos = {0, 0, x, y};
  probe->getRect().size = {0, 0, w, h};
  parent->addChild(probe, true, true);
  return probe;
}

// A tooltip as far as the GUI system is concerned: it writes down what the
// system tells it, as "<tooltip> over <window or ->" and "<tooltip> move x,y".
class FakeTooltip : public Zelvo::GUIWindow {
 public:
  using GUIWindow::GUIWindow;
  bool isTooltip() const override { return true; }
  void setMouseOverWindow(Zelvo::GUIWindow* window) override {
    calls->push_back(name() + " over " + (window ? narrow(window->getName()) : "-"));
  }
  void onMouseMove(Zelvo::MouseState& mouse) override {
    calls->push_back(name() + " move " + std::to_string(static_cast<int>(mouse.absX)) + "," +
                     std::to_string(static_cast<int>(mouse.absY)));
  }

  static inline std::vector<std::string>* calls = nullptr;

 private:
  static std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
  }
  std::string name() const { return narrow(getName()); }
};

class SystemTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    FakeTooltip::calls = &tooltipCalls;
  }
  void TearDown() override {
    FakeTooltip::calls = nullptr;
    WindowTest::TearDown();
  }

  // The mouse at (x, y) with the left button down or up.
  Zelvo::MouseState& mouseAt(float x, float y, bool leftDown = false) {
    mouse.absX = x;
    mouse.absY = y;
    mouse.buttons[0] = leftDown ? 0x80 : 0;
    return mouse;
  }
  Zelvo::GUIWindow* find(const std::wstring& name) { return system().findWindow(name); }
  std::vector<std::wstring> topNames() {
    std::vector<Zelvo::GUIWindow*> tops;
    system().collectTopWindows(tops);
    std::vector<std::wstring> names;
    for (const Zelvo::GUIWindow* w : tops) {
      names.push_back(w->getName());
    }
    return names;
  }
  std::wstring mouseOverName() {
    const Zelvo::GUIWindow* w = system().getMouseOverWindow();
    return w ? w->getName() : L"";
  }

  Zelvo::MouseState mouse;
  std::vector<std::string> tooltipCalls;
};

}  // namespace gui_test
