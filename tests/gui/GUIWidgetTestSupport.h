#pragma once
// What the widget tests share: widgets built from the text of a "WINDOW"
// node as top windows of their own (released by the fixture), a mouse to
// press with, and a frame's worth of drawing read back as pixels.

#include <cmath>
#include <string>
#include <vector>

#include "GUIWindowTestSupport.h"
#include <input/MouseState.h>

namespace gui_test {

class WidgetTest : public WindowTest {
 protected:
  void TearDown() override {
    for (Zelvo::GUIWindow* widget : widgets_) {
      widget->release();
    }
    widgets_.clear();
    WindowTest::TearDown();
  }

  // A widget of class W from `node`, laid out on the display.
  template <class W>
  W* make(const std::wstring& node) {
    W* widget = new W(system(), parse(node));
    widgets_.push_back(widget);
    widget->updateLayout();
    return widget;
  }

  // One top window's frame, in a batch of its own.
  void drawTree(Zelvo::GUIWindow* root) {
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    Zelvo::GUIWindow::resetStencil();
    root->onDraw(Zelvo::FloatRect(0, 0, kWidth, kHeight));
    sprite().End();
  }

  Zelvo::Texture2D* solid(std::uint32_t argb) {
    return makeTexture(4, 4, [argb](int, int) { return argb; });
  }

  Zelvo::MouseState mouse;

 private:
  std::vector<Zelvo::GUIWindow*> widgets_;
};

// A "WINDOW" node of that name and type at (x, y) with the size w x h in
// pixels, with `params` inside it.
inline std::wstring windowNode(const std::wstring& name, const std::wstring& type, int x, int y,
                               int w, int h, const std::wstring& params = L"") {
  return L"<WINDOW NAME=\"" + name + L"\" TYPE=\"" + type +
         L"\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" + std::to_wstring(x) + L"\" Y_OFF=\"" +
         std::to_wstring(y) + L"\"/><SIZE X_OFF=\"" + std::to_wstring(w) + L"\" Y_OFF=\"" +
         std::to_wstring(h) + L"\"/></GUIRECT></WINDOW_PARAMS>" + params + L"</WINDOW>";
}

// "left,top widthxheight", rounded to whole pixels.
inline std::string rectText(const Zelvo::FloatRect& r) {
  const auto px = [](float v) { return std::to_string(std::lround(v)); };
  return px(r.left) + "," + px(r.top) + " " + px(r.right - r.left) + "x" + px(r.bottom - r.top);
}

// Whether the pixel is the colour, each channel within 2.
inline ::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (a - e > 2 || e - a > 2) {
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gui_test
