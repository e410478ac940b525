#pragma once
// The video stream of a media file, decoded with FFmpeg in presentation
// order, one frame ahead of the one shown, so that the time of the next
// frame is always known.
//
// Times count from the first frame. They come from the file's timestamps;
// a frame without one follows its predecessor by the last frame interval,
// and a frame stamped earlier than its predecessor is moved up to it. The
// stream ends after its last frame has been shown for one frame interval.
// A read error ends the stream like the end of the file; a packet that
// does not decode is skipped.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::dshow {

class VideoStream {
 public:
  enum class OpenError {
    None,
    NotMedia,  // not a media file FFmpeg can read, or no picture decodes
    NoVideo,   // no video stream with a decoder
  };

  VideoStream();
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  // Opens the file's main video stream and decodes its first frame; on
  // failure says why in `reason`.
  OpenError open(const std::filesystem::path& file, std::string& reason);

  int width() const;
  int height() const;

  // The frame decoded ahead: whether there is one, and when it is due.
  bool hasNext() const { return hasNext_; }
  std::chrono::nanoseconds nextTime() const { return nextTime_; }
  // Makes the next frame the current one and decodes the one after it.
  void advance();
  // When the last frame's time is over; final once hasNext() is false.
  std::chrono::nanoseconds endTime() const { return lastTime_ + interval_; }

  // The current frame stretched to width x height as 0xAARRGGBB pixels, rows
  // `pitch` bytes apart; false when there is none or it cannot be converted.
  bool scaleCurrent(std::uint32_t* pixels, int width, int height, int pitch);

 private:
  struct Codec;  // FFmpeg's state

  void decodeNext();
  std::chrono::nanoseconds timeOfNext(bool first);

  std::unique_ptr<Codec> codec_;
  bool hasNext_ = false;
  std::chrono::nanoseconds nextTime_{0};
  std::chrono::nanoseconds lastTime_{0};  // of the newest decoded frame
  std::chrono::nanoseconds interval_{0};
  std::chrono::nanoseconds firstStamp_{0};
};

}  // namespace platform::dshow
