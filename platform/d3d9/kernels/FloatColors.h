#pragma once
// Float colours (red, green, blue, alpha, four floats a pixel) to 32-bit
// colours 0xAARRGGBB in vector registers, with PixelMath.h's rgbaToArgb's
// clamp, scale, rounding and truncation: bit for bit its words. Clamping
// to 0 first sends NaN to 0, as the scalar rule does. Shared by the
// device's conversion of routine outputs for 32-bit targets and by
// routines that write such words themselves, so that both give the same.

#include <cstdint>
#include <immintrin.h>

namespace platform::d3d9 {

// One pixel's channels as integers, blue first: packed down to bytes they
// read as 0xAARRGGBB.
inline __m128i channelsOf(__m128 pixel) {
  __m128 v = _mm_shuffle_ps(pixel, pixel, _MM_SHUFFLE(3, 0, 1, 2));
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// The colours of four pixels, one a register.
inline __m128i argbOfFour(__m128 p0, __m128 p1, __m128 p2, __m128 p3) {
  const __m128i low = _mm_packs_epi32(channelsOf(p0), channelsOf(p1));
  const __m128i high = _mm_packs_epi32(channelsOf(p2), channelsOf(p3));
  return _mm_packus_epi16(low, high);
}

#if defined(__GNUC__) && defined(__x86_64__)
// channelsOf for two pixels at once (callers check for AVX2).
__attribute__((target("avx2"))) inline __m256i channelsOfTwo(__m256 pixels) {
  __m256 v = _mm256_shuffle_ps(pixels, pixels, _MM_SHUFFLE(3, 0, 1, 2));
  v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
  return _mm256_cvttps_epi32(
      _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
}

// The colours of eight pixels, two a register, in order.
__attribute__((target("avx2"))) inline __m256i argbOfEight(__m256 p01, __m256 p23, __m256 p45,
                                                           __m256 p67) {
  // The packs work within each half of a register: pixels 0, 2, 4, 6 land
  // in the low half and 1, 3, 5, 7 in the high one, put back in order last.
  const __m256i low = _mm256_packs_epi32(channelsOfTwo(p01), channelsOfTwo(p23));
  const __m256i high = _mm256_packs_epi32(channelsOfTwo(p45), channelsOfTwo(p67));
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high),
                                     _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}
#endif

}  // namespace platform::d3d9
