/*
 * Sums the listed voices into one output block and keeps their states in step between threads.
 * play lists a voice, render moves it on through VoiceMixer, and stop or the mixing itself marks
 * it Stopped. Such a voice stays listed, silent, until reap removes and reports it, so the list
 * grows if reap is not called. The mutex is not recursive: the public methods, and work passed to
 * whileNotMixing, must not call one another.
 */
#include "platform/xact3/Mixer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform::xact3 {

namespace {

// Gains from each channel of the wave to left and right. Without a matrix a
// mono wave is heard on both sides and a stereo one side by side. A matrix
// for two source channels on a mono wave is summed, one for a mono source
// on a stereo wave is shared by both channels at half gain.
Matrix effectiveMatrix(const Voice& voice, int waveChannels) {
  Matrix m{};
  if (!voice.hasMatrix) {
    if (waveChannels == 1) {
      m[0] = {1, 1};
    } else {
      m = {{{1, 0}, {0, 1}}};
    }
    return m;
  }
  if (voice.matrixRows == waveChannels) {
    return voice.matrix;
  }
  // Both rows land on the one channel: {1, 0} and {0, 1} become {1, 1}.
  if (waveChannels == 1) {
    for (int o = 0; o < kMixChannels; ++o) {
      m[0][o] = voice.matrix[0][o] + voice.matrix[1][o];
    }
    return m;
  }
  // Halving keeps two equal channels as loud as the mono source: 0.5 + 0.5 = 1.
  for (int o = 0; o < kMixChannels; ++o) {
    m[0][o] = m[1][o] = voice.matrix[0][o] * 0.5f;
  }
  return m;
}

bool sounding(const Voice& voice) {
  return voice.state == Voice::State::Playing || voice.state == Voice::State::Releasing;
}

}  // namespace

void Mixer::render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fill(out, out + static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
  for (const auto& voice : voices_) {
    mixVoice(*voice, out, frames);
  }
  // Runs once on the whole sum, even without voices, because the gain it turned down recovers from
  // block to block.
  limiter_.apply(out, frames);
}

void Mixer::mixVoice(Voice& voice, float* out, int frames) {
  if (!sounding(voice)) {
    return;
  }
  // An index outside the gains, as before setCategoryGains is first called, means full gain.
  const float category =
      voice.category >= 0 && static_cast<std::size_t>(voice.category) < categoryGains_.size()
          ? categoryGains_[voice.category]
          : 1.0f;
  voiceMixer_.mix(voice, voice.volume * voice.cueGain * category,
                  effectiveMatrix(voice, voice.wave->channels), out, frames);
}

void Mixer::play(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice->state = Voice::State::Playing;
  voices_.push_back(voice);
}

void Mixer::stop(Voice& voice, bool immediate) {
  std::lock_guard<std::mutex> lock(mutex_);
  switch (voice.state) {
    case Voice::State::Prepared:
      voice.state = Voice::State::Stopped;
      break;
    case Voice::State::Playing:
      // The fade's gain is divided by releaseFrames, so a release of 0 must not start one. With 4
      // frames the fade plays at 4/4, 3/4, 2/4 and 1/4.
      if (immediate || voice.releaseFrames == 0) {
        voice.state = Voice::State::Stopped;
      } else {
        voice.state = Voice::State::Releasing;
        voice.fadeLeft = voice.releaseFrames;
      }
      break;
    case Voice::State::Releasing:
      // A second gentle stop leaves the running fade alone instead of starting it over.
      if (immediate) {
        voice.state = Voice::State::Stopped;
      }
      break;
    case Voice::State::Stopped:
      break;
  }
}

void Mixer::stopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& voice : voices_) {
    voice->state = Voice::State::Stopped;
  }
  // Cleared here, these voices are not reported by reap; the states are set first because cue
  // handles may still share them.
  voices_.clear();
}

Voice::State Mixer::state(const Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  return voice.state;
}

void Mixer::setMatrix(Voice& voice, int rows, const Matrix& matrix) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.hasMatrix = true;
  voice.matrixRows = rows;
  voice.matrix = matrix;
}

void Mixer::setCueGain(Voice& voice, float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.cueGain = gain;
}

void Mixer::forgetHandle(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.handle = nullptr;
}

void Mixer::setCategoryGains(std::vector<float> gains) {
  std::lock_guard<std::mutex> lock(mutex_);
  categoryGains_ = std::move(gains);
}

std::vector<EndedVoice> Mixer::reap() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<EndedVoice> ended;
  // The ends are returned rather than announced here, so the caller can act on them with the lock
  // released.
  std::erase_if(voices_, [&](const std::shared_ptr<Voice>& voice) {
    if (voice->state != Voice::State::Stopped) {
      return false;
    }
    ended.push_back({voice->handle, voice->bank, voice->cueIndex});
    return true;
  });
  return ended;
}

}  // namespace platform::xact3
