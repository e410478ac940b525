#pragma once
// The screens of the game's start: the publisher splash, shown for three
// seconds when its texture "PUBLISHER_SPLASH" exists (one frame per
// picture of the display, the time between spent waiting), and the loading
// screen ("LoadingScreens"), whose bar "LS_SplashProgress" shows how far
// the loading came and whose picture "L_SplashScreen" shows only in the
// frames drawn here. While they show, the window messages are handled
// here: a close ends the start, and the engine is told to quit.

#include <core/Retained.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {
class D3DInterface;
class GUIWindow;
class Texture2D;
class ZelvoEngine;
}  // namespace Zelvo

namespace TimeManagement {

class LoadingScreen {
 public:
  LoadingScreen(Zelvo::ZelvoEngine& engine, Zelvo::D3DInterface& device);
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  void showSplash();
  // The loading screen's window once its GUI file was read (null without
  // one: no bar, no frames, no message handling).
  void setWindow(Zelvo::GUIWindow* window);
  // Moves the bar; with `withFrame` also shows a loading frame, except
  // while the font files registered for the loading settle (the full bar's
  // frame waits for them). False once the program was asked to quit.
  bool setProgress(const float& ratio, bool withFrame);
  // One frame of the loading picture.
  void draw();
  // Whether a close came during the start.
  bool wasClosed() const { return closed_; }

 private:
  // Dispatches every waiting window message; false when the quit message
  // was among them (the engine is then told to quit).
  bool pumpMessages();
  // Milliseconds between two pictures of the display.
  DWORD displayFramePeriod() const;
  void drawSplash(Zelvo::Texture2D& splash);
  // Whether a frame at `ratio` needs not wait for the font files.
  bool frameShowsAtOnce(float ratio) const;

  Zelvo::ZelvoEngine& engine_;
  Zelvo::D3DInterface& device_;
  Zelvo::Retained<Zelvo::GUIWindow> window_;
  bool closed_ = false;
};

}  // namespace TimeManagement
