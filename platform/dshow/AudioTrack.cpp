/*
 * Decodes a file's sound into one interleaved float buffer and feeds it to the backend's audio
 * callback. decode does all the FFmpeg work up front and gives null on any failure to open or when
 * no samples result. After that samples_ is constant, and play, fill and stop share only the frame
 * index next_, which play sets and the callback advances. play must succeed before the stream is
 * held, and stop or the destructor gives it back.
 */
#include "platform/dshow/AudioTrack.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <platform/backend/Backend.h>
#include <platform/backend/PlatformLog.h>
#include <platform/dshow/FFmpegLibrary.h>
#include <platform/dshow/StreamDecoder.h>

namespace platform::dshow {

namespace {

// One sample of a decoded frame as -1 ... 1, for the sample formats the
// decoders give (packed or planar 16- and 32-bit integers, floats, doubles);
// false for another format.
bool readSample(const AVFrame& frame, int channel, int index, float& sample) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const int channels = frame.ch_layout.nb_channels;
  const bool planar = format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S32P ||
                      format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_DBLP;
  // Planar formats keep one plane per channel, packed ones put all channels in plane 0.
  // extended_data also reaches channels beyond the fixed size of the frame's data array.
  const std::uint8_t* plane = frame.extended_data[planar ? channel : 0];
  // For frame 3, channel 1 of packed stereo this is 3 * 2 + 1 = 7; planar data uses index 3 in
  // that channel's own plane.
  const int at = planar ? index : index * channels + channel;
  switch (format) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      sample = reinterpret_cast<const std::int16_t*>(plane)[at] / 32768.0f;
      return true;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
      // Divided as double, because a float cannot hold every 32-bit integer; rounding happens
      // once, in the cast.
      sample = static_cast<float>(reinterpret_cast<const std::int32_t*>(plane)[at] / 2147483648.0);
      return true;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
      sample = reinterpret_cast<const float*>(plane)[at];
      return true;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      sample = static_cast<float>(reinterpret_cast<const double*>(plane)[at]);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<AudioTrack> AudioTrack::decode(const std::filesystem::path& file) {
  const FFmpegLibrary* const av = FFmpegLibrary::get();
  if (!av) {
    return nullptr;
  }
  StreamDecoder input(*av);
  std::string reason;
  if (input.open(file, AVMEDIA_TYPE_AUDIO, reason) != StreamDecoder::OpenError::None) {
    return nullptr;
  }
  const int sampleRate = input.decoder()->sample_rate;
  const int channels = input.decoder()->ch_layout.nb_channels;
  if (sampleRate <= 0 || channels <= 0) {
    return nullptr;
  }
  // Counted in samples, not frames: 48000 Hz stereo allows 120 * 48000 * 2 = 11,520,000. Starting
  // from size_t keeps the product out of int.
  const std::size_t most = std::size_t{kLongestSeconds} * sampleRate * channels;
  std::vector<float> samples;
  AVFrame* frame = av->av_frame_alloc();
  bool readable = frame != nullptr;
  // A failure inside the loop ends it but keeps the samples gathered so far, so a track damaged
  // midway still plays its start.
  while (readable && samples.size() < most && input.receive(frame)) {
    // A frame whose layout changed midway is not ours to mix: the track ends.
    readable = frame->ch_layout.nb_channels == channels && frame->sample_rate == sampleRate;
    for (int i = 0; readable && i < frame->nb_samples; ++i) {
      for (int channel = 0; readable && channel < channels; ++channel) {
        float sample = 0.0f;
        readable = readSample(*frame, channel, i, sample);
        if (readable) {
          samples.push_back(std::clamp(sample, -1.0f, 1.0f));
        }
      }
    }
    av->av_frame_unref(frame);
  }
  av->av_frame_free(&frame);
  // The limit is tested between decoder frames, so the last one may overshoot it and is cut here.
  // Dividing and multiplying by channels leaves whole frames: 7 stereo samples would become 6.
  samples.resize(std::min(samples.size(), most) / channels * channels);
  if (samples.empty()) {
    return nullptr;
  }
  return std::unique_ptr<AudioTrack>(new AudioTrack(std::move(samples), sampleRate, channels));
}

AudioTrack::AudioTrack(std::vector<float> samples, int sampleRate, int channels)
    : samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {}

// The audio callback holds this, so the stream is closed before samples_ is destroyed.
AudioTrack::~AudioTrack() {
  stop();
}

bool AudioTrack::play(std::chrono::nanoseconds position) {
  // A call while playing succeeds without moving to the new position.
  if (playing_) {
    return true;
  }
  const double seconds = std::chrono::duration<double>(position).count();
  // Set before the stream opens, since fill starts from it. 1.5 s at 44100 Hz is frame 66150; the
  // clamp to frames() keeps the subtraction in fill from wrapping below zero.
  next_ = static_cast<std::size_t>(
      std::clamp(seconds * sampleRate_, 0.0, static_cast<double>(frames())));
  backend::Backend& output = backend::current();
  const backend::AudioSpec spec{sampleRate_, channels_, backend::AudioFormat::Float32};
  if (!output.openAudio(
          spec, [this](void* buffer, int count) { fill(static_cast<float*>(buffer), count); })) {
    backend::logLine("video: the sound track is not played (no free audio output)");
    return false;
  }
  playing_ = true;
  output.pauseAudio(false);
  return true;
}

void AudioTrack::stop() {
  if (!playing_) {
    return;
  }
  backend::current().closeAudio();
  playing_ = false;
}

void AudioTrack::fill(float* buffer, int frames) {
  // With 1000 frames, next_ at 900 and 256 asked for, 100 are copied, 156 are zeroed and next_
  // becomes 1000; later calls then give pure silence.
  const std::size_t from = next_.load();
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(frames), this->frames() - from);
  const auto width = static_cast<std::size_t>(channels_);
  std::memcpy(buffer, samples_.data() + from * width, count * width * sizeof(float));
  std::memset(buffer + count * width, 0,
              (static_cast<std::size_t>(frames) - count) * width * sizeof(float));
  next_ = from + count;
}

}  // namespace platform::dshow
