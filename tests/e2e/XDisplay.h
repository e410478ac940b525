#pragma once
// What the end-to-end helpers need of an X display: finding the program's
// window, where it is and what the screen shows, closing it and moving the
// keyboard focus as a window manager would, and display modes a virtual
// display does not offer by itself. Xlib's own header stays out of the
// helpers' code: its macros clash with the rest of the program.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e_test {

using XWindowId = unsigned long;

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// "800x600+112+84".
std::string text(const Area& area);

// 0xRRGGBB per pixel, rows packed.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

class XDisplay {
 public:
  // The display of $DISPLAY; see isOpen().
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool isOpen() const { return display_ != nullptr; }
  // Whether a window manager that follows the desktop conventions runs.
  bool hasWindowManager();

  // Adds a 60 Hz display mode to the screen's output, for as long as this
  // connection stays open.
  bool addDisplayMode(int width, int height);

  // A shown top-level window that takes close requests; 0 while there is
  // none.
  XWindowId findShownWindow();
  // The inside of the window on the screen; empty when it cannot be asked.
  Area screenArea(XWindowId window);
  Area screenSize();
  // What the screen shows; empty when it cannot be read.
  Screenshot takeScreenshot();
  // Puts the pointer at this place of the screen, as a user's hand would.
  void movePointer(int x, int y);

  // What a window manager sends when the user clicks the close button.
  void requestClose(XWindowId window);
  // A plain window of this client, shown in the top left corner, that can
  // take the keyboard focus.
  XWindowId createWindow();
  void destroyWindow(XWindowId window);
  void setFocus(XWindowId window);

 private:
  XWindowId checkWindowOf(XWindowId holder);
  XWindowId findShownWindowBelow(XWindowId parent, unsigned long deleteWindow);

  _XDisplay* display_;
};

}  // namespace e2e_test
