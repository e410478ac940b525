// Mixing sound, side by side with OpenAL Soft mixing the same voices, so
// that the ratio between the two is known.
//
// Each run mixes 32 looping voices of one second of noise into a stereo
// float block of 10 ms at 44.1 kHz, the size the audio callback asks for.
// The voices: mono 16-bit at 22.05 kHz (the game's sound effects, resampled
// by two), mono 16-bit at 48 kHz (resampled by an uneven step) and stereo
// 16-bit at 44.1 kHz (no resampling). OpenAL Soft renders through its
// loopback device with its linear resampler and without HRTF, which is the
// work our mixer does. "voice_time" is the time per voice and block.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <platform/xact3/Mixer.h>

namespace {

constexpr int kVoices = 32;
constexpr int kBlockFrames = platform::xact3::kMixRate / 100;

struct VoiceFormat {
  int rate;
  int channels;
};

constexpr VoiceFormat kMono22k{22050, 1};
constexpr VoiceFormat kMono48k{48000, 1};
constexpr VoiceFormat kStereo44k{44100, 2};

// One second of 16-bit noise (the same generator as the C runtime's rand),
// as little-endian bytes.
std::vector<std::uint8_t> noiseBytes(const VoiceFormat& format) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(format.rate) * format.channels * 2);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state = state * 214013 + 2531011;
    bytes[i] = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

void setVoiceTime(benchmark::State& state) {
  state.counters["voice_time"] = benchmark::Counter(
      kVoices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void zelvoMix(benchmark::State& state, VoiceFormat format) {
  const std::vector<std::uint8_t> bytes = noiseBytes(format);
  auto wave = std::make_shared<platform::xact3::Wave>();
  wave->sampleRate = format.rate;
  wave->channels = format.channels;
  wave->bytesPerSample = 2;
  wave->data = bytes;
  platform::xact3::Mixer mixer;
  for (int i = 0; i < kVoices; ++i) {
    auto voice = std::make_shared<platform::xact3::Voice>();
    voice->wave = wave;
    voice->step = platform::xact3::mixStep(format.rate);
    voice->loopsLeft = -1;
    mixer.play(voice);
  }
  std::vector<float> out(static_cast<std::size_t>(kBlockFrames) * platform::xact3::kMixChannels);
  for (auto _ : state) {
    mixer.render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  setVoiceTime(state);
}

// The id of OpenAL Soft's linear resampler, or its default when it has none.
ALint linearResampler() {
  const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
  for (ALint i = 0; i < count; ++i) {
    if (std::string_view(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i)) == "Linear") {
      return i;
    }
  }
  return alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
}

void openAlMix(benchmark::State& state, VoiceFormat format) {
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               platform::xact3::kMixRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_MONO_SOURCES,
                               kVoices,
                               ALC_STEREO_SOURCES,
                               kVoices,
                               0};
  ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
  if (!context || !alcMakeContextCurrent(context)) {
    state.SkipWithError("no OpenAL loopback device");
    if (device) {
      alcCloseDevice(device);
    }
    return;
  }
  const std::vector<std::uint8_t> bytes = noiseBytes(format);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, bytes.data(),
               static_cast<ALsizei>(bytes.size()), format.rate);
  std::vector<ALuint> sources(kVoices);
  alGenSources(kVoices, sources.data());
  const ALint resampler = linearResampler();
  for (const ALuint source : sources) {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, resampler);
  }
  alSourcePlayv(kVoices, sources.data());
  std::vector<float> out(static_cast<std::size_t>(kBlockFrames) * platform::xact3::kMixChannels);
  for (auto _ : state) {
    alcRenderSamplesSOFT(device, out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  setVoiceTime(state);
  alSourceStopv(kVoices, sources.data());
  alDeleteSources(kVoices, sources.data());
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

BENCHMARK_CAPTURE(zelvoMix, Mono22k, kMono22k);
BENCHMARK_CAPTURE(openAlMix, Mono22k, kMono22k);
BENCHMARK_CAPTURE(zelvoMix, Mono48k, kMono48k);
BENCHMARK_CAPTURE(openAlMix, Mono48k, kMono48k);
BENCHMARK_CAPTURE(zelvoMix, Stereo44k, kStereo44k);
BENCHMARK_CAPTURE(openAlMix, Stereo44k, kStereo44k);

}  // namespace

BENCHMARK_MAIN();
