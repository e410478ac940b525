/*
 * Drives an X server through one Xlib connection: it walks the window tree, reads properties and
 * pixels, and sends the requests a window manager or a user would cause. The constructor opens the
 * connection and the other methods use it unchecked, so isOpen() has to hold before they are
 * called. A window that vanishes in between makes the single call fail, which the methods turn
 * into 0, false or an empty result. Methods that change something sync or flush before they
 * return, so that no request lingers in Xlib's buffer.
 */
#include "tests/e2e/XDisplay.h"

#include <cstdio>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace e2e_test {
namespace {

// Looks for deleteWindow in the window's WM_PROTOCOLS list. A window without that property gives
// false, which makes findShownWindowBelow search its children instead.
bool closesOnRequest(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display, window, &protocols, &count)) {
    return false;
  }
  bool found = false;
  for (int i = 0; i < count; ++i) {
    found = found || protocols[i] == deleteWindow;
  }
  XFree(protocols);
  return found;
}

// For 0xFF00 this gives 8. The test for a zero mask ends the loop, which would otherwise never
// find a set bit.
int lowestBit(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// One channel of a pixel scaled to 8 bits, whatever the visual's mask.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  const int shift = lowestBit(mask);
  // With the mask 0xF800 the shift is 11 and top is 31, so a field of 31 becomes 255 and one of 16
  // becomes 131. A zero mask leaves top at 0 and must not reach the division.
  const unsigned long top = mask >> shift;
  return top ? static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / top) : 0u;
}

// A window listed by the server can be gone by the time it is asked about
// (a program's short-lived helper windows, a window replaced by another):
// that window is skipped, not the whole look-out ended. Asked for its
// attributes, a vanished window answers BadDrawable as well as BadWindow.
// Every other error ends it as Xlib would.
int skipVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    return 0;
  }
  char message[256] = {};
  XGetErrorText(display, error->error_code, message, sizeof message);
  std::fprintf(stderr, "X error: %s\n", message);
  std::exit(1);
}

}  // namespace

std::string text(const Area& area) {
  return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
         std::to_string(area.x) + "+" + std::to_string(area.y);
}

XDisplay::XDisplay() : display_(XOpenDisplay(nullptr)) {
  // Xlib keeps one error handler for the whole process, not one per connection, so this also
  // covers any other display the process opens.
  XSetErrorHandler(&skipVanishedWindows);
}

XDisplay::~XDisplay() {
  if (display_) {
    XCloseDisplay(display_);
  }
}

// The window `holder` names in its _NET_SUPPORTING_WM_CHECK; 0 without one.
XWindowId XDisplay::checkWindowOf(XWindowId holder) {
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* value = nullptr;
  XWindowId named = 0;
  // A missing property still returns Success, with type None and no items, hence the further
  // checks. Xlib hands out format 32 items as C longs, which is why the value can be read as a
  // Window.
  if (XGetWindowProperty(display_, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &value) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = *reinterpret_cast<const Window*>(value);
  }
  // Freed outside the check above, since a property of the wrong type or format also comes with a
  // buffer.
  if (value) {
    XFree(value);
  }
  return named;
}

// As clients tell: the root names a window that names itself.
bool XDisplay::hasWindowManager() {
  const XWindowId named = checkWindowOf(DefaultRootWindow(display_));
  // The second lookup rules out a property left on the root by a window manager that has quit: its
  // window is gone or no longer names itself.
  return named && checkWindowOf(named) == named;
}

bool XDisplay::addDisplayMode(int width, int height) {
  const Window root = DefaultRootWindow(display_);
  XRRScreenResources* resources = XRRGetScreenResources(display_, root);
  if (!resources) {
    return false;
  }
  std::string name = std::to_string(width) + "x" + std::to_string(height);
  XRRModeInfo mode{};
  mode.width = static_cast<unsigned>(width);
  mode.height = static_cast<unsigned>(height);
  // Totals equal to the visible size mean no blanking, so the refresh rate is dotClock / (width *
  // height). For 800x600 the clock is 28800000, which gives 60 Hz.
  mode.hTotal = mode.width;
  mode.vTotal = mode.height;
  mode.dotClock = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 60;
  // The mode only borrows the characters of name, which therefore has to live until XRRCreateMode
  // has sent them.
  mode.name = name.data();
  mode.nameLength = static_cast<unsigned>(name.size());
  bool added = false;
  if (resources->noutput > 0) {
    if (const RRMode id = XRRCreateMode(display_, root, &mode)) {
      XRRAddOutputMode(display_, resources->outputs[0], id);
      added = true;
    }
  }
  XRRFreeScreenResources(resources);
  XSync(display_, False);
  return added;
}

XWindowId XDisplay::findShownWindow() {
  return findShownWindowBelow(DefaultRootWindow(display_),
                              XInternAtom(display_, "WM_DELETE_WINDOW", False));
}

// Depth first: a window manager puts each top-level window into a frame of
// its own.
XWindowId XDisplay::findShownWindowBelow(XWindowId parent, unsigned long deleteWindow) {
  Window root = 0;
  Window itsParent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, parent, &root, &itsParent, &children, &count)) {
    return 0;
  }
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    // An unviewable window is skipped with its whole subtree, since nothing below it can be on the
    // screen either.
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    // A frame does not take close requests itself, so the search goes on inside it. Siblings come
    // in stacking order from the bottom, so the lowest match wins.
    found = closesOnRequest(display_, children[i], deleteWindow)
                ? children[i]
                : findShownWindowBelow(children[i], deleteWindow);
  }
  if (children) {
    XFree(children);
  }
  return found;
}

Area XDisplay::screenArea(XWindowId window) {
  XWindowAttributes attributes{};
  Window child = 0;
  Area area;
  // The attributes give a position relative to the parent, which may be a frame; translating the
  // window's own origin to the root gives the place on the screen.
  if (!XGetWindowAttributes(display_, window, &attributes) ||
      !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &area.x, &area.y,
                             &child)) {
    return {};
  }
  area.width = attributes.width;
  area.height = attributes.height;
  return area;
}

Area XDisplay::screenSize() {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

void XDisplay::movePointer(int x, int y) {
  // Without a source window the move is absolute, in root coordinates, wherever the pointer was.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

Screenshot XDisplay::takeScreenshot() {
  const Area size = screenSize();
  // The whole screen comes over in one request; XGetPixel then reads from the client's copy.
  XImage* image =
      XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(size.width),
                static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
  if (!image) {
    return {};
  }
  Screenshot shot{size.width, size.height, {}};
  shot.pixels.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.pixels.push_back(channel(pixel, image->red_mask) << 16 |
                            channel(pixel, image->green_mask) << 8 |
                            channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return shot;
}

void XDisplay::requestClose(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the message to the client that created the window. It is only a
  // request, and the flush does not wait for an answer.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

XWindowId XDisplay::createWindow() {
  // No WM_PROTOCOLS is set on this window, so closesOnRequest is false for it and findShownWindow
  // does not return it.
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

void XDisplay::destroyWindow(XWindowId window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XDisplay::setFocus(XWindowId window) {
  // The window has to be viewable. Otherwise the server answers BadMatch, which the error handler
  // does not skip, and the sync below brings that error in before this returns.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

}  // namespace e2e_test
