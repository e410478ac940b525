/*
 * Decodes on demand: receive asks the decoder for a frame and, when none is ready, feed reads
 * packets from the file until the decoder has been handed one or the file is over. Both use the
 * decoder and the packet that open sets up, so they may be called only after open answered None.
 * Once receive has answered false, it goes on answering false.
 */
#include "platform/dshow/StreamDecoder.h"

namespace platform::dshow {

std::string errorText(const FFmpegLibrary& av, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(error, text, sizeof text);
  return text;
}

// FFmpeg's free functions accept a pointer to null, so this also cleans up after an open that
// failed halfway.
StreamDecoder::~StreamDecoder() {
  av.av_packet_free(&packet_);
  av.avcodec_free_context(&decoder_);
  av.avformat_close_input(&format_);
}

StreamDecoder::OpenError StreamDecoder::open(const std::filesystem::path& file, AVMediaType kind,
                                             std::string& reason) {
  // Only the file itself: a media file that names other resources (a play
  // list, a network address) must not make us fetch them.
  AVDictionary* options = nullptr;
  av.av_dict_set(&options, "protocol_whitelist", "file", 0);
  // With the prefix, a name such as "a:b.avi" is taken as a path and not as a protocol called "a".
  const std::string url = "file:" + file.string();
  int result = av.avformat_open_input(&format_, url.c_str(), nullptr, &options);
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av.av_dict_free(&options);
  if (result >= 0) {
    result = av.avformat_find_stream_info(format_, nullptr);
  }
  if (result < 0) {
    reason = "not a media file (" + errorText(av, result) + ")";
    return OpenError::NotMedia;
  }

  const char* const kindName = kind == AVMEDIA_TYPE_VIDEO ? "video" : "sound";
  const AVCodec* codec = nullptr;
  stream_ = av.av_find_best_stream(format_, kind, -1, -1, &codec, 0);
  if (stream_ < 0 || !codec) {
    reason = std::string("no ") + kindName + " stream that can be decoded";
    return OpenError::NoStream;
  }
  decoder_ = av.avcodec_alloc_context3(codec);
  result =
      decoder_ ? av.avcodec_parameters_to_context(decoder_, stream()->codecpar) : AVERROR(ENOMEM);
  if (result >= 0) {
    result = av.avcodec_open2(decoder_, codec, nullptr);
  }
  if (result < 0) {
    reason =
        std::string("the ") + kindName + " decoder does not start (" + errorText(av, result) + ")";
    return OpenError::NoStream;
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (static_cast<int>(i) != stream_) {
      format_->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  packet_ = av.av_packet_alloc();
  if (!packet_) {
    reason = "out of memory";
    return OpenError::NotMedia;
  }
  return OpenError::None;
}

bool StreamDecoder::receive(AVFrame* frame) {
  while (!ended_) {
    const int got = av.avcodec_receive_frame(decoder_, frame);
    if (got == 0) {
      return true;
    }
    // The end, or a decoder that cannot go on: either ends the stream.
    if (got != AVERROR(EAGAIN) || draining_) {
      ended_ = true;
      break;
    }
    feed();
  }
  return false;
}

void StreamDecoder::feed() {
  for (;;) {
    if (av.av_read_frame(format_, packet_) < 0) {
      // A null packet starts draining: the decoder then gives the frames it held back for
      // reordering, which would otherwise be lost.
      av.avcodec_send_packet(decoder_, nullptr);
      draining_ = true;
      return;
    }
    const bool ours = packet_->stream_index == stream_;
    const int sent = ours ? av.avcodec_send_packet(decoder_, packet_) : AVERROR(EINVAL);
    av.av_packet_unref(packet_);
    // A packet of another stream, or one the decoder rejects as broken, falls through to the next
    // read.
    if (ours && (sent == 0 || sent == AVERROR(EAGAIN))) {
      return;
    }
  }
}

}  // namespace platform::dshow
