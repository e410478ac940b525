/*
 * Plays a video by comparing the clock with the times of its frames, without a thread or timer of
 * its own. run sets start_; from then on runDue, reached from run, takeEvent and the sleeping
 * thread, advances the stream to the present, lets show present the newest frame and answers when
 * it wants to be called again. stop keeps the time reached in stoppedAt_, from which the next run
 * works out a new start_.
 */
#include "platform/dshow/VideoPlayback.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <platform/backend/Backend.h>
#include <platform/backend/PlatformLog.h>
#include <platform/win32/Windows.h>

namespace platform::dshow {

namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds kNothingDue = nanoseconds::max();
// A larger video area is refused rather than allocated: no window is that big.
constexpr LONG kLargestSide = 8192;
constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

VideoPlayback::VideoPlayback(std::unique_ptr<VideoStream> stream, std::unique_ptr<AudioTrack> sound)
    : stream_(std::move(stream)), sound_(std::move(sound)) {}

// The registry of sleep work holds a bare pointer to this object, so it must be gone from there
// before the members are.
VideoPlayback::~VideoPlayback() {
  win32::removeSleepWork(this);
}

void VideoPlayback::run() {
  if (running_) {
    return;
  }
  const nanoseconds now = win32::clock().now();
  // Stopped at 3 s and run again when the clock reads 10 s, start_ becomes 7 s and the video goes
  // on at 3 s.
  start_ = now - stoppedAt_;
  running_ = true;
  completed_ = false;
  if (sound_) {
    sound_->play(stoppedAt_);
  }
  // Registered before runDue, which removes the work again when the stream is already over.
  win32::addSleepWork(this);
  runDue(now);
}

void VideoPlayback::stop() {
  if (!running_) {
    return;
  }
  // Read while running_ is still true; afterwards videoTime would only give back the old
  // stoppedAt_.
  stoppedAt_ = videoTime(win32::clock().now());
  running_ = false;
  if (sound_) {
    sound_->stop();
  }
  win32::removeSleepWork(this);
}

nanoseconds VideoPlayback::position() {
  return videoTime(win32::clock().now());
}

std::optional<VideoPlayback::Event> VideoPlayback::takeEvent() {
  if (running_) {
    runDue(win32::clock().now());
  }
  if (events_.empty()) {
    return std::nullopt;
  }
  const Event event = events_.front();
  events_.pop_front();
  return event;
}

nanoseconds VideoPlayback::videoTime(nanoseconds now) const {
  return running_ ? std::max(now - start_, nanoseconds{0}) : stoppedAt_;
}

nanoseconds VideoPlayback::runDue(nanoseconds now) {
  if (!running_ || completed_) {
    return kNothingDue;
  }
  const nanoseconds time = videoTime(now);
  bool newFrame = false;
  // With frames at 0, 40 and 80 ms and the time at 90 ms, three frames are advanced and only the
  // one of 80 ms is shown.
  while (stream_->hasNext() && stream_->nextTime() <= time) {
    stream_->advance();
    newFrame = true;
  }
  if (newFrame) {
    show();
  }
  if (stream_->hasNext()) {
    // Turned from video time into clock time, which is what the sleeping thread compares with.
    return start_ + stream_->nextTime();
  }
  if (time < stream_->endTime()) {
    return start_ + stream_->endTime();
  }
  // The graph stays running at the end, as a player expects; only the work
  // of showing frames is over.
  completed_ = true;
  if (sound_) {
    sound_->stop();
  }
  events_.push_back({EC_COMPLETE, S_OK, 0});
  win32::removeSleepWork(this);
  return kNothingDue;
}

void VideoPlayback::show() {
  // Without a window or a client area to draw in, the frame is dropped while the video time goes
  // on.
  const backend::WindowId window = win32::windowIdOf(owner_);
  RECT client{};
  if (!window || !GetClientRect(owner_, &client) || client.right <= 0 || client.bottom <= 0) {
    return;
  }
  const Area area = area_.value_or(Area{0, 0, client.right, client.bottom});
  if (area.width <= 0 || area.height <= 0) {
    return;
  }
  if (area.width > kLargestSide || area.height > kLargestSide) {
    backend::logLine("video: area " + std::to_string(area.width) + "x" +
                     std::to_string(area.height) + " too large, nothing shown");
    return;
  }
  picture_.resize(static_cast<std::size_t>(area.width) * area.height);
  if (!stream_->scaleCurrent(picture_.data(), area.width, area.height, area.width * 4)) {
    return;
  }
  if (area.left == 0 && area.top == 0 && area.width == client.right &&
      area.height == client.bottom) {
    backend::current().present(window, picture_.data(), area.width, area.height, area.width * 4);
    return;
  }
  // The part of the area inside the client area, on black.
  client_.assign(static_cast<std::size_t>(client.right) * client.bottom, kBlack);
  // In 64 bits, because left plus width may pass the range of LONG. An area at -100, 640 wide, in
  // a client area 400 wide gives columns 0 to 399, and column 0 takes picture column 100.
  const std::int64_t left = std::max<std::int64_t>(area.left, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{area.left} + area.width, client.right);
  const std::int64_t top = std::max<std::int64_t>(area.top, 0);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{area.top} + area.height, client.bottom);
  for (std::int64_t y = top; y < bottom; ++y) {
    for (std::int64_t x = left; x < right; ++x) {
      client_[static_cast<std::size_t>(y * client.right + x)] =
          picture_[static_cast<std::size_t>((y - area.top) * area.width + (x - area.left))];
    }
  }
  backend::current().present(window, client_.data(), client.right, client.bottom, client.right * 4);
}

}  // namespace platform::dshow
