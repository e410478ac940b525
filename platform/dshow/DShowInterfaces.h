#pragma once
// The DirectShow interfaces of the filter graph, with DirectShow's names and
// documented numbers where a value is compared (event codes, result codes).
// Class and interface ids are our own values; they only have to tell our
// classes and interfaces apart. Only the methods this system calls (and a
// few that let tests look at playback) are declared.

#include <cstdint>

#include <platform/win32/Com.h>
#include <platform/win32/IUnknown.h>
#include <platform/win32/WinTypes.h>

using LONG_PTR = std::intptr_t;
using OAHWND = LONG_PTR;          // a window handle passed through automation types
using REFERENCE_TIME = LONGLONG;  // 100-nanosecond units

namespace platform::dshow {

constexpr GUID makeDShowGuid(WORD n) {
  return {0x5A4C0D53, n, 0x0000, {'z', 'e', 'l', 'v', 'o', 'd', 's', 'h'}};
}

}  // namespace platform::dshow

constexpr CLSID CLSID_FilterGraph = platform::dshow::makeDShowGuid(0x100);
constexpr IID IID_IGraphBuilder = platform::dshow::makeDShowGuid(1);
constexpr IID IID_IMediaControl = platform::dshow::makeDShowGuid(2);
constexpr IID IID_IMediaEventEx = platform::dshow::makeDShowGuid(3);
constexpr IID IID_IMediaSeeking = platform::dshow::makeDShowGuid(4);
constexpr IID IID_IVideoWindow = platform::dshow::makeDShowGuid(5);
constexpr IID IID_IBasicVideo = platform::dshow::makeDShowGuid(6);
constexpr IID IID_IBasicAudio = platform::dshow::makeDShowGuid(7);

// Event codes.
constexpr LONG EC_COMPLETE = 0x01;  // the stream played to its end; param1 S_OK

// Results.
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = platform::win32::makeHResult(0x8004022Fu);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = platform::win32::makeHResult(0x80040265u);

// Builds the graph that plays a file.
class IGraphBuilder : public IUnknown {
 public:
  // Builds playback of `file` (a path in the program's form); `playList`
  // must be null. HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file,
  // VFW_E_INVALID_FILE_FORMAT for one that is no readable media file or has
  // no picture that decodes, VFW_E_UNSUPPORTED_STREAM for one without a
  // video stream that can be decoded; E_UNEXPECTED once a file is rendered.
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

class IMediaControl : public IUnknown {
 public:
  // Plays from the current position; the first frame shows at once.
  // E_UNEXPECTED before a file was rendered.
  virtual HRESULT Run() = 0;
  // Stops at the current position (a later Run goes on from there).
  virtual HRESULT Stop() = 0;
};

class IMediaEventEx : public IUnknown {
 public:
  // The oldest event, S_OK; E_ABORT when none is waiting. The graph does
  // not wait for one: every time-out is taken as 0.
  virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
  virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IMediaSeeking : public IUnknown {
 public:
  // The playback position since the first frame, in 100-ns units.
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
};

class IVideoWindow : public IUnknown {
 public:
  // The window whose client area shows the video.
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  // Accepted as it is: the video is always drawn into the owner's client
  // area.
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  // Where the video is drawn in the owner's client area, stretched to fill
  // it; by default the whole client area.
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
};

class IBasicVideo : public IUnknown {
 public:
  // The size of the decoded pictures.
  virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;
};

// The graph's sound. The video plays without sound for now, so there is
// nothing to set.
class IBasicAudio : public IUnknown {};
