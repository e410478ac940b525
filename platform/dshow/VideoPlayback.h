#pragma once
// A rendered video playing into its owner window (internal to dshow).
//
// Video time follows the platform clock (QueryPerformanceCounter): while the
// playback runs, the frame due at each moment is the last one whose time has
// come. Decoding and showing happen on the thread that runs the windows,
// whenever the layer has control there: when Run starts (the first frame
// shows at once), when the caller asks for events, and while the thread
// sleeps (the playback is sleep work of the thread that called Run). So on a
// manual clock every frame shown and every event is decided by the time the
// test sets. Frames whose time passed while nobody looked are decoded but
// not shown.
//
// A shown frame is stretched over the video area of the owner's client area
// and presented to the owner's backend window at the client's size, black
// around the area. Once the last frame's time is over, EC_COMPLETE is queued.
//
// A sound track plays along from where the video is while it runs (it
// starts with Run and stops with Stop and at the end), on the device's own
// clock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <platform/dshow/AudioTrack.h>
#include <platform/dshow/DShowInterfaces.h>
#include <platform/dshow/VideoStream.h>
#include <platform/win32/Clock.h>

namespace platform::dshow {

class VideoPlayback final : public win32::SleepWork {
 public:
  struct Event {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
  };
  // Where the video goes in the owner's client area.
  struct Area {
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
  };

  // `sound` may be null: the video plays silently.
  VideoPlayback(std::unique_ptr<VideoStream> stream, std::unique_ptr<AudioTrack> sound);
  ~VideoPlayback() override;
  VideoPlayback(const VideoPlayback&) = delete;
  VideoPlayback& operator=(const VideoPlayback&) = delete;

  const VideoStream& stream() const { return *stream_; }
  void setOwner(HWND owner) { owner_ = owner; }
  void setArea(const Area& area) { area_ = area; }

  // Running again after a stop goes on from where it stopped.
  void run();
  void stop();
  // The video time now.
  std::chrono::nanoseconds position();
  // The oldest event, once playback is brought up to the clock.
  std::optional<Event> takeEvent();

  std::chrono::nanoseconds runDue(std::chrono::nanoseconds now) override;

 private:
  std::chrono::nanoseconds videoTime(std::chrono::nanoseconds now) const;
  void show();

  std::unique_ptr<VideoStream> stream_;
  std::unique_ptr<AudioTrack> sound_;
  HWND owner_ = nullptr;
  std::optional<Area> area_;  // none: the whole client area
  bool running_ = false;
  bool completed_ = false;             // EC_COMPLETE queued since the last Run
  std::chrono::nanoseconds start_{0};  // the clock's time at video time 0, while running
  std::chrono::nanoseconds stoppedAt_{0};
  std::deque<Event> events_;
  std::vector<std::uint32_t> picture_;  // the frame at the area's size
  std::vector<std::uint32_t> client_;   // the client area around it
};

}  // namespace platform::dshow
