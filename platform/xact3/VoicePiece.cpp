#include "platform/xact3/VoicePiece.h"

#include <array>
#include <cstddef>
#include <emmintrin.h>

namespace platform::xact3 {

namespace {

// Where the output frames of a resampled piece read: the frame before each
// and how far it stands towards the next; and their gains while fading
// (otherwise the gain array is left unset).
struct VoicePieceSteps {
  std::array<std::int32_t, kVoicePieceFrames> at;
  std::array<float, kVoicePieceFrames> frac;
  std::array<float, kVoicePieceFrames> gain;
};

float fadedVoiceGain(const VoicePiece& piece, int frame) {
  return piece.gain * static_cast<float>(piece.fadeLeft - static_cast<std::uint32_t>(frame)) /
         static_cast<float>(piece.releaseFrames);
}

// Kept apart from the mixing, so that it becomes vector code.
template <bool Fading>
void stepVoicePiece(const VoicePiece& piece, int frames, VoicePieceSteps& steps) {
  std::uint64_t position = piece.position;
  for (int i = 0; i < frames; ++i) {
    steps.at[i] = static_cast<std::int32_t>(position >> kFrameFractionBits);
    steps.frac[i] = static_cast<float>(static_cast<std::uint32_t>(position)) * 0x1p-32f;
    if constexpr (Fading) {
      steps.gain[i] = fadedVoiceGain(piece, i);
    }
    position += piece.step;
  }
}

// A piece that steps one frame at a time from a whole frame: each output
// frame is its source frame itself (a + (b - a) * 0 is a). The compiler
// turns this loop into vector code.
template <int Channels, bool Fading>
void mixAlignedVoicePiece(const VoicePiece& piece, float* __restrict out, int frames) {
  // Copies, so that writing `out` cannot change them as far as the
  // compiler knows; the source is never `out` (__restrict, which GCC and
  // Clang know).
  const float* __restrict const source = piece.source;
  const Matrix matrix = piece.matrix;
  for (int i = 0; i < frames; ++i) {
    const float gain = Fading ? fadedVoiceGain(piece, i) : piece.gain;
    float left = out[2 * i];
    float right = out[2 * i + 1];
    for (int c = 0; c < Channels; ++c) {
      const float sample = source[i * Channels + c] * gain;
      left += sample * matrix[c][0];
      right += sample * matrix[c][1];
    }
    out[2 * i] = left;
    out[2 * i + 1] = right;
  }
}

// Output frame `i` of a resampled piece.
template <int Channels, bool Fading>
void mixResampledVoiceFrame(const VoicePiece& piece, const VoicePieceSteps& steps, int i,
                            float* out) {
  const float* frame = piece.source + static_cast<std::ptrdiff_t>(steps.at[i]) * Channels;
  float left = out[2 * i];
  float right = out[2 * i + 1];
  for (int c = 0; c < Channels; ++c) {
    const float a = frame[c];
    const float b = frame[Channels + c];
    const float sample = (a + (b - a) * steps.frac[i]) * (Fading ? steps.gain[i] : piece.gain);
    left += sample * piece.matrix[c][0];
    right += sample * piece.matrix[c][1];
  }
  out[2 * i] = left;
  out[2 * i + 1] = right;
}

// The frames before (a) and after (b) the positions of four output frames,
// channel by channel, four frames to a register.
template <int Channels>
struct FourVoiceFrames {
  // Plain arrays: std::array would drop the vector type's attributes.
  __m128 a[Channels];
  __m128 b[Channels];
};

// Each frame and its neighbour are next to each other in the source, so
// they come in one load per output frame.
FourVoiceFrames<1> gatherFourMonoFrames(const float* source, const std::int32_t* at) {
  const auto pair = [&](int k) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + at[k])));
  };
  const __m128 first = _mm_movelh_ps(pair(0), pair(1));   // a0 b0 a1 b1
  const __m128 second = _mm_movelh_ps(pair(2), pair(3));  // a2 b2 a3 b3
  return {{_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))},
          {_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))}};
}

FourVoiceFrames<2> gatherFourStereoFrames(const float* source, const std::int32_t* at) {
  const auto pair = [&](int k) { return _mm_loadu_ps(source + 2 * at[k]); };  // aL aR bL bR
  __m128 r0 = pair(0);
  __m128 r1 = pair(1);
  __m128 r2 = pair(2);
  __m128 r3 = pair(3);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  return {{r0, r1}, {r2, r3}};
}

// Output frames `i` ... `i + 3` of a resampled piece: the sums of
// mixResampledVoiceFrame, in the same order, four frames at once.
template <int Channels, bool Fading>
void mixFourResampledVoiceFrames(const VoicePiece& piece, const VoicePieceSteps& steps, int i,
                                 float* out) {
  const FourVoiceFrames<Channels> frames = [&] {
    if constexpr (Channels == 1) {
      return gatherFourMonoFrames(piece.source, &steps.at[i]);
    } else {
      return gatherFourStereoFrames(piece.source, &steps.at[i]);
    }
  }();
  const __m128 frac = _mm_loadu_ps(&steps.frac[i]);
  const __m128 gain = Fading ? _mm_loadu_ps(&steps.gain[i]) : _mm_set1_ps(piece.gain);
  const __m128 first = _mm_loadu_ps(out + 2 * i);       // L0 R0 L1 R1
  const __m128 second = _mm_loadu_ps(out + 2 * i + 4);  // L2 R2 L3 R3
  __m128 left = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
  __m128 right = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
  for (int c = 0; c < Channels; ++c) {
    const __m128 a = frames.a[c];
    const __m128 b = frames.b[c];
    const __m128 sample = _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), frac)), gain);
    left = _mm_add_ps(left, _mm_mul_ps(sample, _mm_set1_ps(piece.matrix[c][0])));
    right = _mm_add_ps(right, _mm_mul_ps(sample, _mm_set1_ps(piece.matrix[c][1])));
  }
  _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(left, right));
  _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(left, right));
}

template <int Channels, bool Fading>
void mixResampledVoicePiece(const VoicePiece& shared, float* out, int frames) {
  // A copy, which writing `out` cannot change as far as the compiler knows.
  const VoicePiece piece = shared;
  VoicePieceSteps steps;
  stepVoicePiece<Fading>(piece, frames, steps);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    mixFourResampledVoiceFrames<Channels, Fading>(piece, steps, i, out);
  }
  for (; i < frames; ++i) {
    mixResampledVoiceFrame<Channels, Fading>(piece, steps, i, out);
  }
}

using VoicePieceMixer = void (*)(const VoicePiece&, float*, int);

// By [channels - 1][fading][aligned].
constexpr VoicePieceMixer kVoicePieceMixers[2][2][2] = {
    {{&mixResampledVoicePiece<1, false>, &mixAlignedVoicePiece<1, false>},
     {&mixResampledVoicePiece<1, true>, &mixAlignedVoicePiece<1, true>}},
    {{&mixResampledVoicePiece<2, false>, &mixAlignedVoicePiece<2, false>},
     {&mixResampledVoicePiece<2, true>, &mixAlignedVoicePiece<2, true>}}};

}  // namespace

void mixVoicePiece(const VoicePiece& piece, float* out, int frames) {
  const bool aligned = piece.step == kOneFrame && piece.position == 0;
  kVoicePieceMixers[piece.channels - 1][piece.fading][aligned](piece, out, frames);
}

}  // namespace platform::xact3
