#include "platform/dshow/VideoStream.h"

#include <algorithm>

#include <platform/dshow/FFmpegLibrary.h>

namespace platform::dshow {

namespace {

using std::chrono::nanoseconds;

// Times are kept far below the limit of 64 bits, so that adding an interval
// or a clock reading to any of them cannot overflow, whatever a file says.
constexpr std::int64_t kLatest = std::int64_t{1} << 61;
constexpr AVRational kNanoseconds{1, 1'000'000'000};
// The frame interval when the file gives no rate: 25 frames per second.
constexpr nanoseconds kDefaultInterval = std::chrono::milliseconds(40);

std::string errorText(const FFmpegLibrary& av, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(error, text, sizeof text);
  return text;
}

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

struct VideoStream::Codec {
  explicit Codec(const FFmpegLibrary& library) : av(library) {}

  const FFmpegLibrary& av;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* next = nullptr;
  AVFrame* current = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  bool draining = false;  // the file is read to its end; the decoder gives what it holds
  bool ended = false;

  ~Codec() {
    av.sws_freeContext(scaler);
    av.av_frame_free(&current);
    av.av_frame_free(&next);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&decoder);
    av.avformat_close_input(&format);
  }

  // The next frame in presentation order; false at the end.
  bool receive(AVFrame* frame) {
    while (!ended) {
      const int got = av.avcodec_receive_frame(decoder, frame);
      if (got == 0) {
        return true;
      }
      // The end, or a decoder that cannot go on: either ends the stream.
      if (got != AVERROR(EAGAIN) || draining) {
        ended = true;
        break;
      }
      feed();
    }
    return false;
  }

  // Hands the decoder the next packet of the stream that it accepts; at the
  // end of the file (or a read error) asks it for what it still holds.
  void feed() {
    for (;;) {
      if (av.av_read_frame(format, packet) < 0) {
        av.avcodec_send_packet(decoder, nullptr);
        draining = true;
        return;
      }
      const bool ours = packet->stream_index == stream;
      const int sent = ours ? av.avcodec_send_packet(decoder, packet) : AVERROR(EINVAL);
      av.av_packet_unref(packet);
      if (ours && (sent == 0 || sent == AVERROR(EAGAIN))) {
        return;
      }
    }
  }
};

VideoStream::VideoStream() = default;
VideoStream::~VideoStream() = default;

VideoStream::OpenError VideoStream::open(const std::filesystem::path& file, std::string& reason) {
  const FFmpegLibrary* const av = FFmpegLibrary::get();
  if (!av) {
    reason = "FFmpeg cannot be loaded";
    return OpenError::NotMedia;
  }
  auto codec = std::make_unique<Codec>(*av);
  // Only the file itself: a media file that names other resources (a play
  // list, a network address) must not make us fetch them.
  AVDictionary* options = nullptr;
  av->av_dict_set(&options, "protocol_whitelist", "file", 0);
  const std::string url = "file:" + file.string();
  int result = av->avformat_open_input(&codec->format, url.c_str(), nullptr, &options);
  av->av_dict_free(&options);
  if (result >= 0) {
    result = av->avformat_find_stream_info(codec->format, nullptr);
  }
  if (result < 0) {
    reason = "not a media file (" + errorText(*av, result) + ")";
    return OpenError::NotMedia;
  }

  const AVCodec* decoder = nullptr;
  codec->stream = av->av_find_best_stream(codec->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (codec->stream < 0 || !decoder) {
    reason = "no video stream that can be decoded";
    return OpenError::NoVideo;
  }
  AVStream* stream = codec->format->streams[codec->stream];
  codec->decoder = av->avcodec_alloc_context3(decoder);
  result = codec->decoder ? av->avcodec_parameters_to_context(codec->decoder, stream->codecpar)
                          : AVERROR(ENOMEM);
  if (result >= 0) {
    result = av->avcodec_open2(codec->decoder, decoder, nullptr);
  }
  if (result < 0) {
    reason = "the video decoder does not start (" + errorText(*av, result) + ")";
    return OpenError::NoVideo;
  }
  for (unsigned i = 0; i < codec->format->nb_streams; ++i) {
    if (static_cast<int>(i) != codec->stream) {
      codec->format->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  codec->timeBase = stream->time_base;
  codec->packet = av->av_packet_alloc();
  codec->next = av->av_frame_alloc();
  codec->current = av->av_frame_alloc();
  if (!codec->packet || !codec->next || !codec->current) {
    reason = "out of memory";
    return OpenError::NotMedia;
  }

  codec_ = std::move(codec);
  interval_ = intervalOf(*av, av->av_guess_frame_rate(codec_->format, stream, nullptr));
  hasNext_ = codec_->receive(codec_->next);
  if (!hasNext_) {
    codec_.reset();
    reason = "no picture decodes";
    return OpenError::NotMedia;
  }
  nextTime_ = lastTime_ = timeOfNext(true);
  return OpenError::None;
}

int VideoStream::width() const {
  return codec_ ? codec_->decoder->width : 0;
}

int VideoStream::height() const {
  return codec_ ? codec_->decoder->height : 0;
}

void VideoStream::advance() {
  if (!hasNext_) {
    return;
  }
  codec_->av.av_frame_unref(codec_->current);
  codec_->av.av_frame_move_ref(codec_->current, codec_->next);
  decodeNext();
}

void VideoStream::decodeNext() {
  hasNext_ = codec_->receive(codec_->next);
  if (!hasNext_) {
    return;
  }
  const nanoseconds at = timeOfNext(false);
  if (at > lastTime_) {
    interval_ = std::min(at - lastTime_, nanoseconds{kLatest});
  }
  lastTime_ = nextTime_ = at;
}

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
  if (__builtin_sub_overflow(at, firstStamp_.count(), &sinceFirst)) {
    sinceFirst = at < 0 ? 0 : kLatest;
  }
  return std::clamp(nanoseconds{sinceFirst}, lastTime_, nanoseconds{kLatest});
}

bool VideoStream::scaleCurrent(std::uint32_t* pixels, int width, int height, int pitch) {
  const AVFrame* frame = codec_ ? codec_->current : nullptr;
  if (!frame || !frame->data[0] || frame->width <= 0 || frame->height <= 0 || !pixels ||
      width <= 0 || height <= 0 || pitch < width * 4) {
    return false;
  }
  // RGB32 is 0xAARRGGBB in the machine's byte order, as the backend takes it.
  codec_->scaler = codec_->av.sws_getCachedContext(
      codec_->scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
      height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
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
