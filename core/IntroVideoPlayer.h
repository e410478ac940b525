#pragma once
// The intro video, played in the main window before the engine starts its
// services.
//
// play() blocks until the video ends, the user holds Escape, or the window
// is closed. It looks at the video's events and the window's messages every
// 100 ms; closing the window tells the engine to quit (its loop will then not
// start) and the caller to end the program. A video that cannot be played
// is simply skipped: play() returns the failing result at once.
//
// The pointer stays hidden afterwards: the game draws its own.

#include <string>

#include <core/Retained.h>
#include <platform/win32/WinTypes.h>

class IGraphBuilder;
class IMediaControl;
class IMediaEventEx;
class IMediaSeeking;
class IVideoWindow;
class IBasicVideo;
class IBasicAudio;

namespace Zelvo {

class ZelvoEngine;

class IntroVideoPlayer {
 public:
  struct PlayResult {
    bool quit = false;      // the window was closed during the video
    HRESULT result = S_OK;  // the last result of the video layer
  };

  explicit IntroVideoPlayer(const std::wstring& fileName);
  ~IntroVideoPlayer();
  IntroVideoPlayer(const IntroVideoPlayer&) = delete;
  IntroVideoPlayer& operator=(const IntroVideoPlayer&) = delete;

  PlayResult play();

 private:
  HRESULT start(HWND window);
  void waitForEnd(HWND window, PlayResult& outcome);
  void takeMessages(HWND window, PlayResult& outcome);
  void releaseAll();

  ZelvoEngine* engine_;
  std::wstring fileName_;
  Retained<IGraphBuilder> graph_;
  Retained<IMediaControl> control_;
  Retained<IMediaEventEx> events_;
  Retained<IMediaSeeking> seeking_;
  Retained<IVideoWindow> videoWindow_;
  Retained<IBasicVideo> basicVideo_;
  Retained<IBasicAudio> basicAudio_;
  bool playing_ = false;
};

}  // namespace Zelvo
