#pragma once
// The filter graph (internal to dshow): one reference-counted object that
// answers every interface of DShowInterfaces.h. RenderFile opens the file's
// video stream; the interfaces then control and watch its playback. Every
// method belongs to the thread that runs the windows: playback shows its
// frames from inside them.

#include <memory>

#include <platform/dshow/DShowInterfaces.h>
#include <platform/dshow/VideoPlayback.h>

namespace platform::dshow {

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEventEx,
                          public IMediaSeeking,
                          public IVideoWindow,
                          public IBasicVideo,
                          public IBasicAudio {
 public:
  // The class factory of CLSID_FilterGraph.
  static HRESULT create(REFIID iid, void** object);

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;

  HRESULT Run() override;
  HRESULT Stop() override;

  HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
  HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;

  HRESULT GetCurrentPosition(LONGLONG* current) override;

  // Without a rendered video these answer E_NOINTERFACE: there is no video
  // renderer to hold the values.
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT put_WindowStyle(LONG style) override;
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetVideoSize(LONG* width, LONG* height) override;

 private:
  FilterGraph() = default;
  ~FilterGraph() override = default;

  ULONG references_ = 1;
  std::unique_ptr<VideoPlayback> playback_;
};

}  // namespace platform::dshow
