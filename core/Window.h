#pragma once
// The program's one top-level window.
//
// The window keeps the settings its owners want (client size, title, full
// screen) apart from the settings last applied to the system window, and
// apply() brings the system window up to date with only what differs. The
// device creates, sizes and shows it; the device parameters load and save its
// size; input and the intro video use its handle and size.
//
// Finding the host: the window procedure is one static function registered
// with the window class, so it looks the Window up by the handle it is
// called for (a window being created, whose handle is not known yet, is
// found as the one inside createWindow). From that Window it reaches the
// WindowHost given to the constructor or to setHost(). Without a host the
// procedure still answers every message; it just has nobody to tell.

#include <string>

#include <core/ModuleLogger.h>
#include <core/WindowHost.h>
#include <core/sigslot.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class XMLNode;

class Window {
 public:
  explicit Window(WindowHost* host = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void setHost(WindowHost* host) { host_ = host; }
  // The module whose icon resource the window shows.
  void setInstance(HINSTANCE module) { instance_ = module; }

  // Creates the system window with the wanted size and title, centred on
  // the desktop and visible; true at once when it exists already. Full
  // screen is not applied here.
  bool createWindow();

  // Store the wanted value; with `apply`, apply() follows.
  void setTitle(const std::wstring& title, bool apply);
  void setSize(int width, int height, bool apply);
  void setFullscreen(bool on, bool apply);
  // Applies what differs from the last applied settings; true when anything
  // changed. False without a window.
  bool apply();
  bool show();

  HWND getHWND() const { return hwnd_; }
  // The screen size while full screen, else the applied client size.
  int getWidth() const;
  int getHeight() const;

  // "SIZE_X" and "SIZE_Y": the wanted client size.
  bool load(XMLNode* node);
  bool save(XMLNode* node);

  sigslot::signal1<HWND> created;
  sigslot::signal2<HWND, const std::wstring&> titleChanged;
  sigslot::signal3<HWND, const int&, const int&> sizeChanged;  // client width, height
  sigslot::signal2<HWND, const bool&> fullscreenChanged;

 private:
  static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void emitActivation(bool active);

  void applySize();
  void coverScreen();

  int width_ = 100;
  int height_ = 100;
  std::wstring title_;
  bool fullscreen_ = false;
  HWND hwnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
  HICON icon_ = nullptr;
  // The windowed style; full screen swaps it for a bare border.
  DWORD style_;
  int wantedWidth_ = 100;
  int wantedHeight_ = 100;
  std::wstring wantedTitle_;
  bool wantedFullscreen_ = false;
  ModuleLogger log_;

  WindowHost* host_ = nullptr;
  // The last activation the system reported, and whether a press on the
  // frame is under way: dragging the frame counts as inactive until the
  // button is released or the pointer next moves over the frame.
  bool lastActive_ = true;
  bool nonClientPress_ = false;
};

}  // namespace Zelvo
