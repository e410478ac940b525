#include "tests/platform/dshow/clip/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>

namespace dshow_test {

namespace {

// Owns what one encoding run allocates.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* converter = nullptr;
  AVStream* stream = nullptr;

  ~Encoder() {
    sws_freeContext(converter);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    if (format) {
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one picture (null: the end) and writes every packet it yields.
  bool encode(const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) {
      return false;
    }
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
        return true;
      }
      if (got < 0) {
        return false;
      }
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) {
        return false;
      }
    }
  }

  bool fill(std::uint32_t rgb, int width, int height) {
    if (av_frame_make_writable(picture) < 0) {
      return false;
    }
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height,
                                            0xFF000000u | rgb);
    const std::uint8_t* const planes[4] = {reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                           nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    return sws_scale(converter, planes, strides, 0, height, picture->data, picture->linesize) > 0;
  }
};

}  // namespace

Clip eightColourClip() {
  Clip clip;
  clip.colours = {0xC03020, 0x30B040, 0x2040C0, 0xE0E0E0, 0x202020, 0xD0C030, 0x30C0C0, 0xA040A0};
  return clip;
}

std::string writeClip(const std::filesystem::path& file, const Clip& clip) {
  Encoder e;
  const std::string name = file.string();
  if (avformat_alloc_output_context2(&e.format, nullptr, "asf", name.c_str()) < 0) {
    return "no ASF muxer";
  }
  const AVCodec* wmv2 = avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!wmv2) {
    return "no WMV2 encoder";
  }
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(wmv2);
  e.picture = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.stream || !e.codec || !e.picture || !e.packet) {
    return "out of memory";
  }

  e.codec->width = clip.width;
  e.codec->height = clip.height;
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->time_base = {1, clip.framesPerSecond};
  e.codec->framerate = {clip.framesPerSecond, 1};
  e.codec->gop_size = 4;  // key frames and predicted ones
  // A fine fixed quantiser, so that flat colours come back close.
  e.codec->flags |= AV_CODEC_FLAG_QSCALE;
  e.codec->global_quality = FF_QP2LAMBDA * 2;
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) {
    e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(e.codec, wmv2, nullptr) < 0) {
    return "the WMV2 encoder does not start";
  }
  if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) {
    return "no stream parameters";
  }
  e.stream->time_base = e.codec->time_base;

  e.picture->format = e.codec->pix_fmt;
  e.picture->width = clip.width;
  e.picture->height = clip.height;
  e.converter = sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGB32, clip.width, clip.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (av_frame_get_buffer(e.picture, 0) < 0 || !e.converter) {
    return "no picture buffer";
  }

  if (avio_open(&e.format->pb, name.c_str(), AVIO_FLAG_WRITE) < 0) {
    return "cannot write " + name;
  }
  if (avformat_write_header(e.format, nullptr) < 0) {
    return "no ASF header";
  }
  for (std::size_t i = 0; i < clip.colours.size(); ++i) {
    if (!e.fill(clip.colours[i], clip.width, clip.height)) {
      return "cannot convert frame " + std::to_string(i);
    }
    e.picture->pts = static_cast<std::int64_t>(i);
    e.picture->quality = e.codec->global_quality;
    if (!e.encode(e.picture)) {
      return "cannot encode frame " + std::to_string(i);
    }
  }
  if (!e.encode(nullptr) || av_write_trailer(e.format) < 0) {
    return "cannot finish the file";
  }
  return {};
}

bool looksLike(std::uint32_t pixel, std::uint32_t rgb, int tolerance) {
  if ((pixel >> 24) != 0xFF) {
    return false;
  }
  for (int shift = 0; shift < 24; shift += 8) {
    const int shown = static_cast<int>((pixel >> shift) & 0xFF);
    const int wanted = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(shown - wanted) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace dshow_test
