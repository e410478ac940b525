#pragma once
// The sound track of a media file (internal to dshow), decoded whole when
// the file is rendered, as an intro's few seconds are, and played through
// the backend's audio stream while its video runs.
//
// The backend plays one stream at a time: the track holds it only while it
// plays, so that a sound engine started after the video finds it free; when
// it is taken already, the video plays without sound.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform::dshow {

class AudioTrack {
 public:
  // A longer track plays its first this many seconds.
  static constexpr int kLongestSeconds = 120;

  // The best sound stream of `file`, decoded; null when the file has none
  // that decodes to samples we take.
  static std::unique_ptr<AudioTrack> decode(const std::filesystem::path& file);

  ~AudioTrack();
  AudioTrack(const AudioTrack&) = delete;
  AudioTrack& operator=(const AudioTrack&) = delete;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }

  // Plays from `position` on (silence after the end); false when no audio
  // stream can be opened.
  bool play(std::chrono::nanoseconds position);
  // Gives the backend's stream back; nothing while the track does not play.
  void stop();

 private:
  AudioTrack(std::vector<float> samples, int sampleRate, int channels);
  void fill(float* buffer, int frames);

  const std::vector<float> samples_;  // interleaved, -1 ... 1
  const int sampleRate_;
  const int channels_;
  std::atomic<std::size_t> next_{0};  // the next frame to play; the audio thread moves it
  bool playing_ = false;
};

}  // namespace platform::dshow
