/*
 * Holds two frames of a video: the current one, scaled for showing, and the next one, decoded
 * ahead. After open the first frame is still the next one, so scaleCurrent answers false until
 * advance has been called. Each decoded frame passes through timeOfNext, which turns the file's
 * timestamps into times that never go back; lastTime_ and interval_ are carried from frame to
 * frame for this and give the end time.
 */
#include "platform/dshow/VideoStream.h"

#include <algorithm>

#include <platform/dshow/FFmpegLibrary.h>
#include <platform/dshow/StreamDecoder.h>

namespace platform::dshow {

namespace {

using std::chrono::nanoseconds;

// Times are kept far below the limit of 64 bits, so that adding an interval
// or a clock reading to any of them cannot overflow, whatever a file says.
constexpr std::int64_t kLatest = std::int64_t{1} << 61;
constexpr AVRational kNanoseconds{1, 1'000'000'000};
// The frame interval when the file gives no rate: 25 frames per second.
constexpr nanoseconds kDefaultInterval = std::chrono::milliseconds(40);

// A rate of 25/1 is inverted to 1/25 s and rescaled to 40,000,000 ns. Rates that are zero or
// negative are caught first, as they have no usable inverse.
nanoseconds intervalOf(const FFmpegLibrary& av, AVRational framesPerSecond) {
  if (framesPerSecond.num <= 0 || framesPerSecond.den <= 0) {
    return kDefaultInterval;
  }
  const std::int64_t interval = av.av_rescale_q(1, av_inv_q(framesPerSecond), kNanoseconds);
  if (interval <= 0 || interval > kLatest) {
    return kDefaultInterval;
  }
  return nanoseconds{interval};
}

}  // namespace

// The destructor frees the scaler and the frames; after it, the member input closes the decoder
// and the file.
struct VideoStream::Codec {
  explicit Codec(const FFmpegLibrary& library) : av(library), input(library) {}

  ~Codec() {
    av.sws_freeContext(scaler);
    av.av_frame_free(&current);
    av.av_frame_free(&next);
  }

  const FFmpegLibrary& av;
  StreamDecoder input;
  AVFrame* next = nullptr;
  AVFrame* current = nullptr;
  SwsContext* scaler = nullptr;
  AVRational timeBase{1, 1};
};

// Both are defined here because the unique_ptr needs the complete Codec to destroy it.
VideoStream::VideoStream() = default;
VideoStream::~VideoStream() = default;

VideoStream::OpenError VideoStream::open(const std::filesystem::path& file, std::string& reason) {
  const FFmpegLibrary* const av = FFmpegLibrary::get();
  if (!av) {
    reason = "FFmpeg cannot be loaded";
    return OpenError::NotMedia;
  }
  auto codec = std::make_unique<Codec>(*av);
  switch (codec->input.open(file, AVMEDIA_TYPE_VIDEO, reason)) {
    case StreamDecoder::OpenError::None:
      break;
    case StreamDecoder::OpenError::NotMedia:
      return OpenError::NotMedia;
    case StreamDecoder::OpenError::NoStream:
      return OpenError::NoVideo;
  }
  AVStream* stream = codec->input.stream();
  codec->timeBase = stream->time_base;
  codec->next = av->av_frame_alloc();
  codec->current = av->av_frame_alloc();
  if (!codec->next || !codec->current) {
    reason = "out of memory";
    return OpenError::NotMedia;
  }

  // timeOfNext and the other methods work through codec_, so it is set before the first frame is
  // timed. If no picture decodes it is reset, and width and height answer 0 again.
  codec_ = std::move(codec);
  interval_ = intervalOf(*av, av->av_guess_frame_rate(codec_->input.format(), stream, nullptr));
  hasNext_ = codec_->input.receive(codec_->next);
  if (!hasNext_) {
    codec_.reset();
    reason = "no picture decodes";
    return OpenError::NotMedia;
  }
  nextTime_ = lastTime_ = timeOfNext(true);
  return OpenError::None;
}

int VideoStream::width() const {
  return codec_ ? codec_->input.decoder()->width : 0;
}

int VideoStream::height() const {
  return codec_ ? codec_->input.decoder()->height : 0;
}

void VideoStream::advance() {
  if (!hasNext_) {
    return;
  }
  // av_frame_move_ref overwrites its target without releasing it, so the old picture must be let
  // go first. The move leaves next empty for the decoder.
  codec_->av.av_frame_unref(codec_->current);
  codec_->av.av_frame_move_ref(codec_->current, codec_->next);
  decodeNext();
}

void VideoStream::decodeNext() {
  hasNext_ = codec_->input.receive(codec_->next);
  if (!hasNext_) {
    return;
  }
  const nanoseconds at = timeOfNext(false);
  // A frame at the same time as its predecessor keeps the old interval, so the interval stays
  // above zero. Frames at 0, 40 and 90 ms leave 50 ms, and the stream ends at 140 ms.
  if (at > lastTime_) {
    interval_ = std::min(at - lastTime_, nanoseconds{kLatest});
  }
  lastTime_ = nextTime_ = at;
}

// With a time base of 1/1000 s and a first stamp of 500, a later stamp of 540 gives 40 ms, unless
// the predecessor was already later.
nanoseconds VideoStream::timeOfNext(bool first) {
  const std::int64_t stamp = codec_->next->best_effort_timestamp;
  const std::int64_t at = stamp == AV_NOPTS_VALUE
                              ? AV_NOPTS_VALUE
                              : codec_->av.av_rescale_q(stamp, codec_->timeBase, kNanoseconds);
  if (first) {
    firstStamp_ = nanoseconds{at == AV_NOPTS_VALUE ? 0 : at};
    return nanoseconds{0};
  }
  if (at == AV_NOPTS_VALUE) {
    return std::min(lastTime_ + interval_, nanoseconds{kLatest});
  }
  std::int64_t sinceFirst = 0;
  // The difference overflows only when the signs differ, so the sign of `at` tells which end was
  // passed.
  if (__builtin_sub_overflow(at, firstStamp_.count(), &sinceFirst)) {
    sinceFirst = at < 0 ? 0 : kLatest;
  }
  // lastTime_ is itself at most kLatest, as std::clamp needs its bounds in order.
  return std::clamp(nanoseconds{sinceFirst}, lastTime_, nanoseconds{kLatest});
}

bool VideoStream::scaleCurrent(std::uint32_t* pixels, int width, int height, int pitch) {
  const AVFrame* frame = codec_ ? codec_->current : nullptr;
  // Before the first advance the current frame is allocated but has no data.
  if (!frame || !frame->data[0] || frame->width <= 0 || frame->height <= 0 || !pixels ||
      width <= 0 || height <= 0 || pitch < width * 4) {
    return false;
  }
  // RGB32 is 0xAARRGGBB in the machine's byte order, as the backend takes it.
  codec_->scaler = codec_->av.sws_getCachedContext(
      codec_->scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
      height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // sws_getCachedContext frees the old context when a size or format changed, so its result
  // replaces scaler even when null; keeping the old pointer would free it twice.
  if (!codec_->scaler) {
    return false;
  }
  std::uint8_t* const planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr,
                                   nullptr};
  const int strides[4] = {pitch, 0, 0, 0};
  return codec_->av.sws_scale(codec_->scaler, frame->data, frame->linesize, 0, frame->height,
                              planes, strides) > 0;
}

}  // namespace platform::dshow
