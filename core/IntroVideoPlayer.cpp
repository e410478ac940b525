#include "core/IntroVideoPlayer.h"

#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <platform/dshow/DShow.h>
#include <platform/win32/Win32.h>

namespace Zelvo {

namespace {

constexpr DWORD kPollMs = 100;
constexpr DWORD kVideoStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

template <class Interface>
HRESULT queryGraph(IGraphBuilder* graph, REFIID iid, Retained<Interface>& out) {
  void* object = nullptr;
  const HRESULT result = graph->QueryInterface(iid, &object);
  out = Retained<Interface>::adopt(static_cast<Interface*>(object));
  return result;
}

bool escapeHeld() {
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

}  // namespace

IntroVideoPlayer::IntroVideoPlayer(const std::wstring& fileName)
    : engine_(ZelvoEngine::getInstance()), fileName_(fileName) {}

IntroVideoPlayer::~IntroVideoPlayer() {
  releaseAll();
}

IntroVideoPlayer::PlayResult IntroVideoPlayer::play() {
  PlayResult outcome;
  const HWND window = engine_->getWindow().getHWND();
  outcome.result = start(window);
  if (FAILED(outcome.result)) {
    releaseAll();
    return outcome;
  }
  waitForEnd(window, outcome);
  outcome.result = control_->Stop();
  releaseAll();
  return outcome;
}

// Builds the graph for the file, binds its video to the main window, brings
// the window to the front and starts playing; the first failure ends it.
HRESULT IntroVideoPlayer::start(HWND window) {
  void* graph = nullptr;
  HRESULT result =
      CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &graph);
  graph_ = Retained<IGraphBuilder>::adopt(static_cast<IGraphBuilder*>(graph));
  if (SUCCEEDED(result)) {
    result = graph_->RenderFile(fileName_.c_str(), nullptr);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IMediaControl, control_);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IMediaEventEx, events_);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IMediaSeeking, seeking_);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IVideoWindow, videoWindow_);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IBasicVideo, basicVideo_);
  }
  if (SUCCEEDED(result)) {
    result = queryGraph(graph_.get(), IID_IBasicAudio, basicAudio_);
  }

  // Full screen the video covers the screen, windowed the client area.
  Window& mainWindow = engine_->getWindow();
  if (SUCCEEDED(result)) {
    result = videoWindow_->put_Owner(reinterpret_cast<OAHWND>(window));
  }
  if (SUCCEEDED(result)) {
    result = videoWindow_->put_WindowStyle(static_cast<LONG>(kVideoStyle));
  }
  if (SUCCEEDED(result)) {
    result = videoWindow_->SetWindowPosition(0, 0, mainWindow.getWidth(), mainWindow.getHeight());
  }
  if (FAILED(result)) {
    return result;
  }

  ShowCursor(FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetFocus(window);
  result = control_->Run();
  playing_ = SUCCEEDED(result);
  return result;
}

// Polls every 100 ms until the video ends, Escape is held or the window is
// closed. The video window takes no keys, so Escape is read from the
// keyboard state.
void IntroVideoPlayer::waitForEnd(HWND window, PlayResult& outcome) {
  while (playing_) {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    outcome.result = events_->GetEvent(&code, &param1, &param2, 0);
    const bool gotEvent = outcome.result != E_ABORT;
    if (gotEvent) {
      outcome.result = events_->FreeEventParams(code, param1, param2);
      if (code == EC_COMPLETE) {
        playing_ = false;
      }
    }
    if (!gotEvent || code != EC_COMPLETE) {
      Sleep(kPollMs);
    }

    takeMessages(window, outcome);

    if (escapeHeld()) {
      if (playing_) {
        outcome.result = control_->Stop();
        playing_ = false;
      }
      break;
    }
  }
}

// Takes and dispatches the main window's messages. The engine's loop does
// not run yet, so the window procedure keeps them to itself, but closing the
// window still posts the quit message: then the engine is told to quit and
// the video stops.
void IntroVideoPlayer::takeMessages(HWND window, PlayResult& outcome) {
  MSG msg{};
  while (PeekMessageW(&msg, window, 0, 0, PM_NOREMOVE)) {
    const BOOL got = GetMessageW(&msg, window, 0, 0);
    if (got == -1) {
      break;
    }
    if (got == 0) {
      engine_->quit(0);
      outcome.quit = true;
      outcome.result = control_->Stop();
      playing_ = false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void IntroVideoPlayer::releaseAll() {
  basicAudio_.reset();
  basicVideo_.reset();
  videoWindow_.reset();
  seeking_.reset();
  events_.reset();
  control_.reset();
  graph_.reset();
}

}  // namespace Zelvo
