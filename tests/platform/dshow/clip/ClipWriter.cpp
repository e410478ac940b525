/*
 * Writes short test clips with FFmpeg, an ASF file with WMV2 video of single-colour frames and, if
 * asked for, a WMA stereo tone, and compares shown pixels with the colours that went in. writeClip
 * sets up every stream before it writes the header, then sends the pictures, the tone and the
 * trailer. One Encoder owns the FFmpeg objects of a run, so any step can give up by returning its
 * error text. An empty string means success.
 */
#include "tests/platform/dshow/clip/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>

namespace dshow_test {

namespace {

// One stream of the file being written, with its encoder.
struct Track {
  // Owned here, unlike `stream`, which belongs to the format context and is freed with it.
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;

  ~Track() { avcodec_free_context(&codec); }
};

// Owns what one encoding run allocates.
struct Encoder {
  AVFormatContext* format = nullptr;
  Track video;
  Track sound;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* converter = nullptr;

  // Runs on every way out of writeClip, however far the setup got. The other free functions accept
  // null, but `format` must be checked because its `pb` is read. Closing `pb` also closes the
  // file, so it can be read once writeClip has returned.
  ~Encoder() {
    sws_freeContext(converter);
    av_packet_free(&packet);
    av_frame_free(&samples);
    av_frame_free(&picture);
    if (format) {
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one frame of `track` (null: the end) and writes every packet it
  // yields.
  bool encode(const Track& track, const AVFrame* frame) {
    if (avcodec_send_frame(track.codec, frame) < 0) {
      return false;
    }
    for (;;) {
      const int got = avcodec_receive_packet(track.codec, packet);
      // An encoder may keep frames back and yield none or several packets for one frame. EAGAIN
      // means that it wants more input, and EOF that it is empty after the null frame; both end
      // the call successfully.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
        return true;
      }
      if (got < 0) {
        return false;
      }
      // The encoder counts in its own time base, and the muxer may have chosen another for the
      // stream: frame 3 at 10 a second becomes 300 if the stream counts milliseconds.
      av_packet_rescale_ts(packet, track.codec->time_base, track.stream->time_base);
      packet->stream_index = track.stream->index;
      // Takes over the packet's data and leaves the packet blank, so the loop can use it again
      // without an unref.
      if (av_interleaved_write_frame(format, packet) < 0) {
        return false;
      }
    }
  }

  bool fill(std::uint32_t rgb, int width, int height) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(picture) < 0) {
      return false;
    }
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height,
                                            0xFF000000u | rgb);
    const std::uint8_t* const planes[4] = {reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                           nullptr, nullptr, nullptr};
    // Four bytes a pixel in a single packed plane: a width of 32 gives rows of 128 bytes.
    const int strides[4] = {width * 4, 0, 0, 0};
    return sws_scale(converter, planes, strides, 0, height, picture->data, picture->linesize) > 0;
  }

  // The tone's frames from `first` on, as many as one encoder frame holds.
  bool fillTone(double hz, std::int64_t first) {
    if (av_frame_make_writable(samples) < 0) {
      return false;
    }
    for (int i = 0; i < samples->nb_samples; ++i) {
      // Time is counted from the start of the tone, not of this frame, so the wave goes on without
      // a jump from one encoder frame to the next.
      const double t = static_cast<double>(first + i) / kToneRate;
      const auto value = static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * t));
      for (int channel = 0; channel < 2; ++channel) {
        // Planar samples: each channel has its own array, and both get the same value.
        reinterpret_cast<float*>(samples->extended_data[channel])[i] = value;
      }
    }
    samples->pts = first;
    return true;
  }
};

// Sets up the tone's stream: WMA at kToneRate, stereo, planar floats.
std::string addToneStream(Encoder& e) {
  const AVCodec* wma = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!wma) {
    return "no WMA encoder";
  }
  e.sound.stream = avformat_new_stream(e.format, nullptr);
  e.sound.codec = avcodec_alloc_context3(wma);
  e.samples = av_frame_alloc();
  if (!e.sound.stream || !e.sound.codec || !e.samples) {
    return "out of memory";
  }
  e.sound.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.sound.codec->sample_rate = kToneRate;
  e.sound.codec->bit_rate = 128000;
  av_channel_layout_default(&e.sound.codec->ch_layout, 2);
  e.sound.codec->time_base = {1, kToneRate};
  // Some containers keep the codec's setup in the file header; the encoder has to know this before
  // it is opened.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) {
    e.sound.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(e.sound.codec, wma, nullptr) < 0 ||
      avcodec_parameters_from_context(e.sound.stream->codecpar, e.sound.codec) < 0) {
    return "the WMA encoder does not start";
  }
  e.sound.stream->time_base = e.sound.codec->time_base;
  e.samples->format = AV_SAMPLE_FMT_FLTP;
  e.samples->sample_rate = kToneRate;
  // The encoder sets its frame size when it is opened, so the sample buffer can only be allocated
  // after that.
  e.samples->nb_samples = e.sound.codec->frame_size;
  av_channel_layout_default(&e.samples->ch_layout, 2);
  if (av_frame_get_buffer(e.samples, 0) < 0) {
    return "no sample buffer";
  }
  return {};
}

// The tone for `seconds`, in whole encoder frames.
std::string writeTone(Encoder& e, double hz, double seconds) {
  const auto total = static_cast<std::int64_t>(seconds * kToneRate);
  // The last frame is filled whole, so the tone may run a little past `seconds`: at 2048 samples a
  // frame, 0.8 s at 44,100 Hz takes 18 frames, or 36,864 samples.
  for (std::int64_t first = 0; first < total; first += e.samples->nb_samples) {
    if (!e.fillTone(hz, first) || !e.encode(e.sound, e.samples)) {
      return "cannot encode the tone at frame " + std::to_string(first);
    }
  }
  return e.encode(e.sound, nullptr) ? std::string() : "cannot finish the tone";
}

}  // namespace

// Sets only the colours. A test that wants sound sets toneHz on the copy it gets.
Clip eightColourClip() {
  Clip clip;
  clip.colours = {0xC03020, 0x30B040, 0x2040C0, 0xE0E0E0, 0x202020, 0xD0C030, 0x30C0C0, 0xA040A0};
  return clip;
}

std::string writeClip(const std::filesystem::path& file, const Clip& clip) {
  Encoder e;
  const std::string name = file.string();
  // The format is named outright, so the file's extension does not decide it.
  if (avformat_alloc_output_context2(&e.format, nullptr, "asf", name.c_str()) < 0) {
    return "no ASF muxer";
  }
  const AVCodec* wmv2 = avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!wmv2) {
    return "no WMV2 encoder";
  }
  e.video.stream = avformat_new_stream(e.format, nullptr);
  e.video.codec = avcodec_alloc_context3(wmv2);
  e.picture = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.video.stream || !e.video.codec || !e.picture || !e.packet) {
    return "out of memory";
  }
  AVCodecContext* const codec = e.video.codec;

  codec->width = clip.width;
  codec->height = clip.height;
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick a frame, which lets the frame's index serve as its timestamp below.
  codec->time_base = {1, clip.framesPerSecond};
  codec->framerate = {clip.framesPerSecond, 1};
  codec->gop_size = 4;  // key frames and predicted ones
  // A fine fixed quantiser, so that flat colours come back close.
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = FF_QP2LAMBDA * 2;
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) {
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(codec, wmv2, nullptr) < 0) {
    return "the WMV2 encoder does not start";
  }
  if (avcodec_parameters_from_context(e.video.stream->codecpar, codec) < 0) {
    return "no stream parameters";
  }
  e.video.stream->time_base = codec->time_base;

  e.picture->format = codec->pix_fmt;
  e.picture->width = clip.width;
  e.picture->height = clip.height;
  // The size stays the same; only the colour format changes, from packed RGB to the planar YUV the
  // encoder takes.
  e.converter = sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGB32, clip.width, clip.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (av_frame_get_buffer(e.picture, 0) < 0 || !e.converter) {
    return "no picture buffer";
  }

  // Has to come before the header, which describes all the file's streams.
  if (clip.toneHz > 0.0) {
    if (const std::string failed = addToneStream(e); !failed.empty()) {
      return failed;
    }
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
    // With the fixed quantiser the encoder takes the quality from each picture, so setting it on
    // the codec alone is not enough.
    e.picture->quality = codec->global_quality;
    if (!e.encode(e.video, e.picture)) {
      return "cannot encode frame " + std::to_string(i);
    }
  }
  // The null frame makes the encoder hand over the packets it still holds.
  if (!e.encode(e.video, nullptr)) {
    return "cannot finish the video";
  }
  if (clip.toneHz > 0.0) {
    // Converted before the division, which in whole numbers would turn 8 frames at 10 a second
    // into 0 instead of 0.8. The tone comes after all the video here, and the interleaving writer
    // puts the packets in order of time.
    const double seconds = static_cast<double>(clip.colours.size()) / clip.framesPerSecond;
    if (const std::string failed = writeTone(e, clip.toneHz, seconds); !failed.empty()) {
      return failed;
    }
  }
  // Also writes the packets still waiting to be interleaved, so the file is not complete before
  // this.
  if (av_write_trailer(e.format) < 0) {
    return "cannot finish the file";
  }
  return {};
}

// The pixel must be fully opaque, and blue, green and red may each differ by up to `tolerance`,
// that value included. With a tolerance of 6, a red of 0xBA passes for 0xC0 (186 against 192) and
// 0xB9 does not.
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
