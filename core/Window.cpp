#include "core/Window.h"

#include <cstdint>
#include <map>

#include <core/GlobalLogger.h>
#include <core/LogScope.h>
#include <core/XMLNodeReading.h>
#include <platform/win32/Win32.h>

namespace Zelvo {

namespace {

constexpr const wchar_t* kClassName = L"MYWINDOWCLASS";
constexpr WORD kIconResource = 101;
constexpr UINT kMoveFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;

// Windows that exist as objects, by handle. Never destroyed: the engine that
// owns the main window is itself destroyed at exit, possibly after statics
// first used later than its construction.
std::map<HWND, Window*>& windowsByHandle() {
  static auto* windows = new std::map<HWND, Window*>;
  return *windows;
}

// The window inside CreateWindowExW; its first messages arrive before the
// handle is known to it.
Window* windowBeingCreated = nullptr;

// A start that is not positive becomes 0, so the frame stays reachable.
int notBelowZero(std::int64_t position) {
  return position > 0 ? static_cast<int>(position) : 0;
}

SIZE outerSize(int clientWidth, int clientHeight, DWORD style) {
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&outer, style, FALSE);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

POINT centredOnDesktop(SIZE outer) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const std::int64_t desktopWidth = std::int64_t{desktop.right} - desktop.left;
  const std::int64_t desktopHeight = std::int64_t{desktop.bottom} - desktop.top;
  return {notBelowZero((desktopWidth - outer.cx) / 2),
          notBelowZero((desktopHeight - outer.cy) / 2)};
}

// Keeps the centre of the window's current outer rectangle.
POINT centredOnItself(HWND hwnd, SIZE outer) {
  RECT current{};
  GetWindowRect(hwnd, &current);
  const std::int64_t centreX = (std::int64_t{current.left} + current.right) / 2;
  const std::int64_t centreY = (std::int64_t{current.top} + current.bottom) / 2;
  return {notBelowZero(centreX - outer.cx / 2), notBelowZero(centreY - outer.cy / 2)};
}

}  // namespace

Window::Window(WindowHost* host)
    : style_(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
      log_(L"window.log", true),
      host_(host) {
  log_.write(LogLevel::Trace, LogType::Information, L"Zelvo::Window::Window\n");
}

Window::~Window() {
  if (hwnd_) {
    // Harmless when closing the window destroyed it already.
    DestroyWindow(hwnd_);
    windowsByHandle().erase(hwnd_);
  }
  log_.write(LogLevel::Trace, LogType::Information, L"Zelvo::Window::~Window\n");
}

bool Window::createWindow() {
  if (hwnd_) {
    return true;
  }
  LogScope scope(log_, L"Zelvo::Window::createWindow", LogLevel::Trace);
  width_ = wantedWidth_;
  height_ = wantedHeight_;
  title_ = wantedTitle_;
  if (instance_ && !icon_) {
    icon_ = LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
  }

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = icon_;
  windowClass.hIconSm = icon_;
  windowClass.lpszClassName = kClassName;
  // Fails harmlessly when an earlier window registered it already.
  RegisterClassExW(&windowClass);

  const SIZE outer = outerSize(width_, height_, style_);
  const POINT at = centredOnDesktop(outer);
  windowBeingCreated = this;
  const HWND createdHandle =
      CreateWindowExW(0, kClassName, title_.c_str(), style_, at.x, at.y, outer.cx, outer.cy,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  windowBeingCreated = nullptr;
  if (!createdHandle) {
    log_.write(LogLevel::Essential, LogType::Error, L"CreateWindow failed\n");
    return false;
  }
  hwnd_ = createdHandle;
  windowsByHandle()[hwnd_] = this;
  created.emit(hwnd_);
  scope.leave();
  log_.write(LogLevel::Major, LogType::Information, L"Zelvo::Window::createWindow succeded!\n");
  return true;
}

void Window::setTitle(const std::wstring& title, bool apply) {
  wantedTitle_ = title;
  if (apply) {
    this->apply();
  }
}

void Window::setSize(int width, int height, bool apply) {
  wantedWidth_ = width;
  wantedHeight_ = height;
  if (apply) {
    this->apply();
  }
}

void Window::setFullscreen(bool on, bool apply) {
  wantedFullscreen_ = on;
  if (apply) {
    this->apply();
  }
}

bool Window::apply() {
  if (!hwnd_) {
    return false;
  }
  bool changed = false;
  if (wantedTitle_ != title_) {
    title_ = wantedTitle_;
    SetWindowTextW(hwnd_, title_.c_str());
    titleChanged.emit(hwnd_, title_);
    changed = true;
  }
  const bool leavingFullscreen = fullscreen_ && !wantedFullscreen_;
  if (wantedWidth_ != width_ || wantedHeight_ != height_ || leavingFullscreen) {
    applySize();
    sizeChanged.emit(hwnd_, width_, height_);
    changed = true;
  }
  if (fullscreen_ != wantedFullscreen_) {
    fullscreen_ = wantedFullscreen_;
    fullscreenChanged.emit(hwnd_, fullscreen_);
    changed = true;
  }
  // Also when nothing changed: the system may have moved the full-screen
  // window off the screen in the meantime.
  if (fullscreen_) {
    coverScreen();
  }
  // The game draws its own pointer.
  ShowCursor(FALSE);
  return changed;
}

// Takes over the wanted size. A window that stays windowed keeps its centre;
// one that leaves full screen gets its frame back and goes to the middle of
// the desktop. Going full screen, coverScreen() places it.
void Window::applySize() {
  width_ = wantedWidth_;
  height_ = wantedHeight_;
  if (wantedFullscreen_) {
    return;
  }
  const SIZE outer = outerSize(width_, height_, style_);
  POINT at;
  if (fullscreen_) {
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(style_));
    at = centredOnDesktop(outer);
  } else {
    at = centredOnItself(hwnd_, outer);
  }
  SetWindowPos(hwnd_, HWND_NOTOPMOST, at.x, at.y, outer.cx, outer.cy, kMoveFlags);
}

// A bare border whose client area is exactly the screen.
void Window::coverScreen() {
  SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(WS_BORDER));
  RECT outer{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  AdjustWindowRect(&outer, WS_BORDER, FALSE);
  SetWindowPos(hwnd_, HWND_NOTOPMOST, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, kMoveFlags);
}

bool Window::show() {
  if (!hwnd_) {
    return false;
  }
  ShowWindow(hwnd_, SW_SHOWDEFAULT);
  UpdateWindow(hwnd_);
  return true;
}

int Window::getWidth() const {
  return fullscreen_ ? GetSystemMetrics(SM_CXSCREEN) : width_;
}

int Window::getHeight() const {
  return fullscreen_ ? GetSystemMetrics(SM_CYSCREEN) : height_;
}

bool Window::load(XMLNode* node) {
  log_.write(LogLevel::Detail, LogType::Information, L"Zelvo::Window::load\n");
  if (!node) {
    return false;
  }
  readAttribute(*node, L"SIZE_X", wantedWidth_);
  readAttribute(*node, L"SIZE_Y", wantedHeight_);
  return true;
}

bool Window::save(XMLNode* node) {
  log_.write(LogLevel::Detail, LogType::Information, L"Zelvo::Window::save\n");
  if (!node) {
    return false;
  }
  node->addAttribute(new XMLAttribute(L"SIZE_X", wantedWidth_));
  node->addAttribute(new XMLAttribute(L"SIZE_Y", wantedHeight_));
  return true;
}

LRESULT CALLBACK Window::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = windowsByHandle().find(hwnd);
  Window* window = found != windowsByHandle().end() ? found->second : windowBeingCreated;
  if (!window) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return window->handleMessage(hwnd, message, wParam, lParam);
}

LRESULT Window::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (host_ && host_->isRunning()) {
    host_->windowMessage.emit(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, 0);
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE: {
      const bool active = LOWORD(wParam) != 0;
      emitActivation(active);
      lastActive_ = active;
      return 0;
    }
    case WM_PAINT:
      // Nothing is painted by the system; the device presents every frame.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_NCLBUTTONDOWN:
      emitActivation(false);
      nonClientPress_ = true;
      break;
    case WM_NCLBUTTONUP:
      emitActivation(lastActive_);
      break;
    case WM_NCMOUSEMOVE:
      if (nonClientPress_) {
        if (lastActive_) {
          emitActivation(true);
        }
        nonClientPress_ = false;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Window::emitActivation(bool active) {
  if (host_) {
    host_->activation.emit(active);
  }
}

}  // namespace Zelvo
