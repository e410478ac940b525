// e2e_close_window <program> [arguments...]
//
// Starts the program on the X display of $DISPLAY, waits until its window is
// shown, then asks the window to close exactly as a window manager does when
// the user clicks its close button (a WM_DELETE_WINDOW client message), and
// ends with the program's exit status. Exit status 90 when the program
// showed no window within 30 s, 91 when it did not end within 30 s after the
// request, 92 when the display cannot be opened or the program not started.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 30s;
constexpr int kNoWindow = 90;
constexpr int kDidNotEnd = 91;
constexpr int kCannotStart = 92;

bool closesOnRequest(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display, window, &protocols, &count))
    return false;
  bool found = false;
  for (int i = 0; i < count; ++i)
    found = found || protocols[i] == deleteWindow;
  XFree(protocols);
  return found;
}

// A shown top-level window that takes close requests; 0 while there is none.
Window findShownWindow(Display* display, Atom deleteWindow) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && closesOnRequest(display, children[i], deleteWindow))
      found = children[i];
  }
  if (children)
    XFree(children);
  return found;
}

void requestClose(Display* display, Window window, Atom protocols, Atom deleteWindow) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// The program's exit status once it ended, -1 while it runs.
int endedWith(pid_t program) {
  int status = 0;
  if (waitpid(program, &status, WNOHANG) != program)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int stop(pid_t program, int code) {
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  return code;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
    return kCannotStart;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return kCannotStart;
  const pid_t program = fork();
  if (program < 0)
    return kCannotStart;
  if (program == 0) {
    execv(argv[1], argv + 1);
    _exit(kCannotStart);
  }
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

  Window window = 0;
  for (const auto giveUp = Clock::now() + kPatience; !window; std::this_thread::sleep_for(50ms)) {
    if (const int status = endedWith(program); status >= 0)
      return status;
    if (Clock::now() > giveUp)
      return stop(program, kNoWindow);
    window = findShownWindow(display, deleteWindow);
  }
  // Let the main loop run a little before the user closes the window.
  std::this_thread::sleep_for(500ms);
  requestClose(display, window, protocols, deleteWindow);

  for (const auto giveUp = Clock::now() + kPatience;; std::this_thread::sleep_for(50ms)) {
    if (const int status = endedWith(program); status >= 0) {
      XCloseDisplay(display);
      return status;
    }
    if (Clock::now() > giveUp)
      return stop(program, kDidNotEnd);
  }
}
