#pragma once
// One stream of a media file decoded with FFmpeg (internal to dshow): the
// file opened through the file protocol only, its best stream of a kind
// (video, sound) found and its decoder started, packets read and fed as
// the decoder asks for them. A read error ends the stream like the end of
// the file; a packet that does not decode is skipped.

#include <filesystem>
#include <string>

#include <platform/dshow/FFmpegLibrary.h>

namespace platform::dshow {

class StreamDecoder {
 public:
  enum class OpenError {
    None,
    NotMedia,  // not a media file FFmpeg can read (or FFmpeg cannot be loaded)
    NoStream,  // no stream of the kind with a decoder that starts
  };

  explicit StreamDecoder(const FFmpegLibrary& av) : av(av) {}
  ~StreamDecoder();
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // Opens `file` and the decoder of its best stream of `kind`; the other
  // streams are not read. On failure says why in `reason`.
  OpenError open(const std::filesystem::path& file, AVMediaType kind, std::string& reason);

  // The next frame in presentation order into `frame`; false at the end.
  bool receive(AVFrame* frame);

  AVFormatContext* format() const { return format_; }
  AVStream* stream() const { return format_->streams[stream_]; }
  const AVCodecContext* decoder() const { return decoder_; }

  const FFmpegLibrary& av;

 private:
  // Hands the decoder the next packet of the stream that it accepts; at the
  // end of the file (or a read error) asks it for what it still holds.
  void feed();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  bool draining_ = false;  // the file is read to its end; the decoder gives what it holds
  bool ended_ = false;
};

// FFmpeg's text for an error code.
std::string errorText(const FFmpegLibrary& av, int error);

}  // namespace platform::dshow
