/*
 * Presents one COM object with the filter graph's interfaces and forwards their calls to a
 * VideoPlayback. RenderFile comes first: it opens the video, decodes the sound and creates
 * playback_, whose presence is the graph's whole state. Until then Run and the window and size
 * methods fail, while Stop succeeds, the position is 0 and no event is waiting. References are
 * counted here, and the last Release deletes the graph.
 */
#include "platform/dshow/FilterGraph.h"

#include <string>

#include <platform/backend/PlatformLog.h>
#include <platform/dshow/AudioTrack.h>
#include <platform/dshow/DShow.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Utf8.h>

namespace platform::dshow {

namespace {

// Dividing a nanosecond duration by this gives a plain count: 1.5 s becomes 15,000,000.
constexpr std::chrono::nanoseconds kReferenceTimeUnit{100};

void logFailure(LPCWSTR file, const std::string& reason) {
  backend::logLine("RenderFile \"" + win32::toUtf8(file) + "\": " + reason);
}

}  // namespace

HRESULT FilterGraph::create(REFIID iid, void** object) {
  auto* graph = new FilterGraph;
  const HRESULT result = graph->QueryInterface(iid, object);
  // Given a count that starts at 1, this drops the creator's reference after QueryInterface has
  // taken the caller's. On success the caller holds the one left; on an unknown interface the
  // graph is deleted here.
  graph->Release();
  return result;
}

HRESULT FilterGraph::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) {
    return E_POINTER;
  }
  // Each interface is a separate base with its own address, so the cast must match the id asked
  // for. IUnknown is answered through IGraphBuilder every time, because COM compares that pointer
  // to tell whether two interfaces belong to one object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IGraphBuilder)) {
    *ppvObject = static_cast<IGraphBuilder*>(this);
  } else if (IsEqualIID(riid, IID_IMediaControl)) {
    *ppvObject = static_cast<IMediaControl*>(this);
  } else if (IsEqualIID(riid, IID_IMediaEventEx)) {
    *ppvObject = static_cast<IMediaEventEx*>(this);
  } else if (IsEqualIID(riid, IID_IMediaSeeking)) {
    *ppvObject = static_cast<IMediaSeeking*>(this);
  } else if (IsEqualIID(riid, IID_IVideoWindow)) {
    *ppvObject = static_cast<IVideoWindow*>(this);
  } else if (IsEqualIID(riid, IID_IBasicVideo)) {
    *ppvObject = static_cast<IBasicVideo*>(this);
  } else if (IsEqualIID(riid, IID_IBasicAudio)) {
    *ppvObject = static_cast<IBasicAudio*>(this);
  } else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG FilterGraph::AddRef() {
  return ++references_;
}

ULONG FilterGraph::Release() {
  // Copied to a local because references_ is gone once the object deletes itself.
  const ULONG left = --references_;
  if (left == 0) {
    delete this;
  }
  return left;
}

// playback_ is assigned only at the end, so a failed call leaves the graph empty and another file
// can be tried. After a success the graph keeps its file for good.
HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR playList) {
  if (!file || playList) {
    return E_INVALIDARG;
  }
  if (playback_) {
    return E_UNEXPECTED;
  }
  const std::optional<std::filesystem::path> path = win32::resolveFile(file);
  if (!path) {
    logFailure(file, "not found");
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  auto stream = std::make_unique<VideoStream>();
  std::string reason;
  switch (stream->open(*path, reason)) {
    case VideoStream::OpenError::None:
      break;
    case VideoStream::OpenError::NotMedia:
      logFailure(file, reason);
      return VFW_E_INVALID_FILE_FORMAT;
    case VideoStream::OpenError::NoVideo:
      logFailure(file, reason);
      return VFW_E_UNSUPPORTED_STREAM;
  }
  // decode opens the file a second time for the sound and returns when the track is decoded, so
  // this call takes that long. A null track is passed on and does not fail the rendering.
  playback_ = std::make_unique<VideoPlayback>(std::move(stream), AudioTrack::decode(*path));
  return S_OK;
}

HRESULT FilterGraph::Run() {
  if (!playback_) {
    return E_UNEXPECTED;
  }
  playback_->run();
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  if (playback_) {
    playback_->stop();
  }
  return S_OK;
}

HRESULT FilterGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2,
                              LONG /*msTimeout*/) {
  if (!eventCode || !param1 || !param2) {
    return E_POINTER;
  }
  // Without a rendered file this is the same as an empty queue: E_ABORT, with the outputs left
  // untouched.
  const std::optional<VideoPlayback::Event> event =
      playback_ ? playback_->takeEvent() : std::nullopt;
  if (!event) {
    return E_ABORT;
  }
  *eventCode = event->code;
  *param1 = event->param1;
  *param2 = event->param2;
  return S_OK;
}

HRESULT FilterGraph::FreeEventParams(LONG /*eventCode*/, LONG_PTR /*param1*/, LONG_PTR /*param2*/) {
  // Event parameters are plain numbers here; nothing was allocated.
  return S_OK;
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current) {
  if (!current) {
    return E_POINTER;
  }
  *current = playback_ ? playback_->position() / kReferenceTimeUnit : 0;
  return S_OK;
}

// An owner given before RenderFile is refused, not remembered, so callers have to set it
// afterwards.
HRESULT FilterGraph::put_Owner(OAHWND owner) {
  if (!playback_) {
    return E_NOINTERFACE;
  }
  playback_->setOwner(reinterpret_cast<HWND>(owner));
  return S_OK;
}

HRESULT FilterGraph::put_WindowStyle(LONG /*style*/) {
  return playback_ ? S_OK : E_NOINTERFACE;
}

HRESULT FilterGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
  if (!playback_) {
    return E_NOINTERFACE;
  }
  playback_->setArea({left, top, width, height});
  return S_OK;
}

HRESULT FilterGraph::GetVideoSize(LONG* width, LONG* height) {
  if (!width || !height) {
    return E_POINTER;
  }
  if (!playback_) {
    return E_NOINTERFACE;
  }
  *width = playback_->stream().width();
  *height = playback_->stream().height();
  return S_OK;
}

// Runs during static initialization through the inline constant in DShow.h. It registers create as
// the factory; no graph is made yet.
bool installFilterGraphClass() {
  return win32::registerComClass(CLSID_FilterGraph, &FilterGraph::create);
}

}  // namespace platform::dshow
