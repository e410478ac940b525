// The kernels of RasterKernels.h written once over a SIMD wrapper V, which
// each including file defines (V::R an integer register of V::kPixels
// pixels, V::F a float register of as many lanes, and the operations
// below) inside its own anonymous namespace. Included only by the
// RasterKernels*.cpp files, after their wrapper; deliberately without
// include guard or std headers, so that everything here is compiled for the
// including file's instruction set only. The wrapper file also defines
// Halves: an unpacked pixel register's low and high halves.
//
// Colours are unpacked to 16-bit lanes (B, G, R, A per pixel), multiplied
// and divided by 255 with the same rounding as PixelMath.h's div255:
// (x + 128) * 257 >> 16. Tails shorter than a register go through the
// scalar helpers, which compute the same.

inline Halves unpack(V::R v) {
  return {V::lo8(v), V::hi8(v)};
}

inline V::R divide255(V::R x) {
  return V::mulhi(V::add16(x, V::set16(128)), V::set16(257));
}

inline V::R modulate16(V::R x, V::R color) {
  return divide255(V::mullo(x, color));
}

// Filtering works on the channels split into two registers of 16-bit
// lanes, blue and red ("even") and green and alpha ("odd"), which costs
// masks and shifts rather than byte shuffles; V::lerp16 blends lanes as
// PixelMath.h's lerp8 does.
inline V::R evenBytes(V::R x) {
  return V::and_(x, V::set32(0x00FF00FFu));
}
inline V::R oddBytes(V::R x) {
  return V::srli16(x, 8);
}
inline V::R joinBytes(V::R even, V::R odd) {
  return V::or_(even, V::slli16(odd, 8));
}
// A weight (0..256) per pixel in both 16-bit lanes of the pixel.
inline V::R spreadWeights(V::R w) {
  return V::or_(w, V::slli32(w, 16));
}

inline V::R lerpPixels(V::R a, V::R b, V::R weights) {
  const V::R w = spreadWeights(weights);
  return joinBytes(V::lerp16(evenBytes(a), evenBytes(b), w),
                   V::lerp16(oddBytes(a), oddBytes(b), w));
}

// Bilinear blend of four texels per pixel: down each column, then across.
inline V::R bilinear4(V::R tl, V::R tr, V::R bl, V::R br, V::R across, V::R down) {
  const V::R d = spreadWeights(down);
  const V::R a = spreadWeights(across);
  const V::R even = V::lerp16(V::lerp16(evenBytes(tl), evenBytes(bl), d),
                              V::lerp16(evenBytes(tr), evenBytes(br), d), a);
  const V::R odd = V::lerp16(V::lerp16(oddBytes(tl), oddBytes(bl), d),
                             V::lerp16(oddBytes(tr), oddBytes(br), d), a);
  return joinBytes(even, odd);
}

inline std::uint32_t fetchScalar(const std::uint32_t* texels, std::int32_t offset,
                                 std::uint32_t alphaOr, std::uint32_t border) {
  return offset < 0 ? border : (texels[offset] | alphaOr);
}

// Texels at offsets, the border colour where an offset is -1; alphaOr
// applies to real texels only.
template <bool Border>
inline V::R fetch(const std::uint32_t* texels, V::R offsets, V::R alphaOr, V::R border) {
  if constexpr (Border) {
    const V::R inside = V::cmpgt32(offsets, V::set32(0xFFFFFFFFu));
    const V::R texel = V::gatherMasked(texels, offsets, inside, border);
    return V::or_(texel, V::and_(alphaOr, inside));
  } else {
    return V::or_(V::gather(texels, offsets), alphaOr);
  }
}

void gatherKernel(const std::uint32_t* texels, const std::int32_t* offsets, int count,
                  std::uint32_t alphaOr, std::uint32_t border, std::uint32_t* out) {
  const V::R orv = V::set32(alphaOr);
  const V::R bv = V::set32(border);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    V::store(out + i, fetch<true>(texels, V::load(offsets + i), orv, bv));
  }
  for (; i < count; ++i) {
    out[i] = fetchScalar(texels, offsets[i], alphaOr, border);
  }
}

template <bool Border>
int bilinearLoop(const std::uint32_t* texels, const BilinearTaps& taps, int count,
                 std::uint32_t alphaOr, std::uint32_t border, std::uint32_t* out) {
  const V::R orv = V::set32(alphaOr);
  const V::R bv = V::set32(border);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R tl = fetch<Border>(texels, V::load(taps.topLeft + i), orv, bv);
    const V::R tr = fetch<Border>(texels, V::load(taps.topRight + i), orv, bv);
    const V::R bl = fetch<Border>(texels, V::load(taps.bottomLeft + i), orv, bv);
    const V::R br = fetch<Border>(texels, V::load(taps.bottomRight + i), orv, bv);
    V::store(out + i, bilinear4(tl, tr, bl, br, V::load(taps.across + i), V::load(taps.down + i)));
  }
  return i;
}

void bilinearKernel(const std::uint32_t* texels, const BilinearTaps& taps, int count,
                    std::uint32_t alphaOr, std::uint32_t border, bool anyBorder,
                    std::uint32_t* out) {
  int i = anyBorder ? bilinearLoop<true>(texels, taps, count, alphaOr, border, out)
                    : bilinearLoop<false>(texels, taps, count, alphaOr, border, out);
  for (; i < count; ++i) {
    const std::uint32_t left =
        lerpArgb(fetchScalar(texels, taps.topLeft[i], alphaOr, border),
                 fetchScalar(texels, taps.bottomLeft[i], alphaOr, border), taps.down[i]);
    const std::uint32_t right =
        lerpArgb(fetchScalar(texels, taps.topRight[i], alphaOr, border),
                 fetchScalar(texels, taps.bottomRight[i], alphaOr, border), taps.down[i]);
    out[i] = lerpArgb(left, right, taps.across[i]);
  }
}

// Coordinates to 8-bit fixed-point texels of a side of `scale` / 256
// texels, as PixelMath.h's toFixed: saturated, NaN to the low end.
inline V::R fixedTexels(V::F coords, V::F scale) {
  const V::F scaled = V::mulf(coords, scale);
  const V::F low = V::maxf(scaled, V::setf(-1073741824.0f));
  return V::cvt(V::minf(low, V::setf(1073741824.0f)));
}

// A texel index addressed on one axis: wrapped on a power-of-two side, or
// clamped.
template <bool Wrap>
inline V::R address(V::R index, V::R last) {
  if constexpr (Wrap) {
    return V::and_(index, last);
  } else {
    return V::min32(V::max32(index, V::set32(0)), last);
  }
}

// The scalar rule for the same, for tails.
template <bool Wrap>
inline int addressScalar(int index, int last) {
  if constexpr (Wrap) {
    return index & last;
  } else {
    return index < 0 ? 0 : (index > last ? last : index);
  }
}

inline std::int32_t fixedScalar(float coord, float scale) {
  float scaled = coord * scale;
  scaled = scaled > -1073741824.0f ? scaled : -1073741824.0f;
  scaled = scaled < 1073741824.0f ? scaled : 1073741824.0f;
  return _mm_cvtss_si32(_mm_set_ss(scaled));
}

template <bool WrapU, bool WrapV>
void samplePointLoop(const LevelView& level, const float* u, const float* v, int count,
                     std::uint32_t* out) {
  const V::F scaleU = V::setf(static_cast<float>(level.width) * 256.0f);
  const V::F scaleV = V::setf(static_cast<float>(level.height) * 256.0f);
  const V::R lastU = V::set32(static_cast<std::uint32_t>(level.width - 1));
  const V::R lastV = V::set32(static_cast<std::uint32_t>(level.height - 1));
  const V::R orv = V::set32(level.alphaOr);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R x = address<WrapU>(V::srai32(fixedTexels(V::loadf(u + i), scaleU), 8), lastU);
    const V::R y = address<WrapV>(V::srai32(fixedTexels(V::loadf(v + i), scaleV), 8), lastV);
    const V::R offsets = V::add32(V::mullo32(y, level.pitch), x);
    V::store(out + i, V::or_(V::gather(level.texels, offsets), orv));
  }
  for (; i < count; ++i) {
    const int x = addressScalar<WrapU>(
        fixedScalar(u[i], static_cast<float>(level.width) * 256.0f) >> 8, level.width - 1);
    const int y = addressScalar<WrapV>(
        fixedScalar(v[i], static_cast<float>(level.height) * 256.0f) >> 8, level.height - 1);
    out[i] = level.texels[y * level.pitch + x] | level.alphaOr;
  }
}

template <bool WrapU, bool WrapV>
void sampleBilinearLoop(const LevelView& level, const float* u, const float* v, int count,
                        std::uint32_t* out) {
  const V::F scaleU = V::setf(static_cast<float>(level.width) * 256.0f);
  const V::F scaleV = V::setf(static_cast<float>(level.height) * 256.0f);
  const V::R lastU = V::set32(static_cast<std::uint32_t>(level.width - 1));
  const V::R lastV = V::set32(static_cast<std::uint32_t>(level.height - 1));
  const V::R half = V::set32(128);
  const V::R byte = V::set32(255);
  const V::R one = V::set32(1);
  const V::R orv = V::set32(level.alphaOr);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R s = V::sub32(fixedTexels(V::loadf(u + i), scaleU), half);
    const V::R t = V::sub32(fixedTexels(V::loadf(v + i), scaleV), half);
    const V::R x = V::srai32(s, 8);
    const V::R y = V::srai32(t, 8);
    const V::R x0 = address<WrapU>(x, lastU);
    const V::R x1 = address<WrapU>(V::add32(x, one), lastU);
    const V::R row0 = V::mullo32(address<WrapV>(y, lastV), level.pitch);
    const V::R row1 = V::mullo32(address<WrapV>(V::add32(y, one), lastV), level.pitch);
    const V::R tl = V::or_(V::gather(level.texels, V::add32(row0, x0)), orv);
    const V::R tr = V::or_(V::gather(level.texels, V::add32(row0, x1)), orv);
    const V::R bl = V::or_(V::gather(level.texels, V::add32(row1, x0)), orv);
    const V::R br = V::or_(V::gather(level.texels, V::add32(row1, x1)), orv);
    V::store(out + i, bilinear4(tl, tr, bl, br, V::and_(s, byte), V::and_(t, byte)));
  }
  const float su = static_cast<float>(level.width) * 256.0f;
  const float sv = static_cast<float>(level.height) * 256.0f;
  for (; i < count; ++i) {
    const int s = fixedScalar(u[i], su) - 128;
    const int t = fixedScalar(v[i], sv) - 128;
    const int x0 = addressScalar<WrapU>(s >> 8, level.width - 1);
    const int x1 = addressScalar<WrapU>((s >> 8) + 1, level.width - 1);
    const int y0 = addressScalar<WrapV>(t >> 8, level.height - 1) * level.pitch;
    const int y1 = addressScalar<WrapV>((t >> 8) + 1, level.height - 1) * level.pitch;
    const std::uint32_t* p = level.texels;
    const std::uint32_t o = level.alphaOr;
    const std::uint32_t down = static_cast<std::uint32_t>(t & 255);
    const std::uint32_t left = lerpArgb(p[y0 + x0] | o, p[y1 + x0] | o, down);
    const std::uint32_t right = lerpArgb(p[y0 + x1] | o, p[y1 + x1] | o, down);
    out[i] = lerpArgb(left, right, static_cast<std::uint32_t>(s & 255));
  }
}

// Clamped columns on a side of two texels or more (for wrappers that fetch
// 64 bits as cheaply as 32, W being the wrapper): a pixel's two columns
// are always neighbours in memory (left of the first column the pair
// (0, 1) weighted 0, right of the last the last pair weighted 256), so
// each row takes one 64-bit fetch per pixel instead of two 32-bit ones.
// The wrapper may return the pixels in an order of its own (V::pairOrder,
// its own inverse), in which the weights are given and the result comes.
template <class W, bool WrapV>
int samplePairsLoop(const LevelView& level, const float* u, const float* v, int count,
                    std::uint32_t* out) {
  using R = typename W::R;
  using F = typename W::F;
  const F scaleU = W::setf(static_cast<float>(level.width) * 256.0f);
  const F scaleV = W::setf(static_cast<float>(level.height) * 256.0f);
  const R lastPair = W::set32(static_cast<std::uint32_t>(level.width - 2));
  const R lastV = W::set32(static_cast<std::uint32_t>(level.height - 1));
  const R zero = W::set32(0);
  const R half = W::set32(128);
  const R byte = W::set32(255);
  const R one = W::set32(1);
  const R orv = W::set32(level.alphaOr);
  int i = 0;
  for (; i + W::kPixels <= count; i += W::kPixels) {
    const R s = W::sub32(fixedTexels(W::loadf(u + i), scaleU), half);
    const R t = W::sub32(fixedTexels(W::loadf(v + i), scaleV), half);
    const R x = W::srai32(s, 8);
    const R y = W::srai32(t, 8);
    const R before = W::cmpgt32(zero, x);
    const R after = W::cmpgt32(x, lastPair);
    const R across =
        W::or_(W::andnot(W::or_(before, after), W::and_(s, byte)), W::and_(after, W::set32(256)));
    const R column = W::min32(W::max32(x, zero), lastPair);
    const R top = W::add32(W::mullo32(address<WrapV>(y, lastV), level.pitch), column);
    const R bottom =
        W::add32(W::mullo32(address<WrapV>(W::add32(y, one), lastV), level.pitch), column);
    R tl, tr, bl, br;
    W::gatherPairs(level.texels, top, tl, tr);
    W::gatherPairs(level.texels, bottom, bl, br);
    const R filtered = bilinear4(W::or_(tl, orv), W::or_(tr, orv), W::or_(bl, orv), W::or_(br, orv),
                                 W::pairOrder(across), W::pairOrder(W::and_(t, byte)));
    W::store(out + i, W::pairOrder(filtered));
  }
  return i;
}

// The four addressing combinations, chosen once per call.
template <template <bool, bool> class Loop>
void byAddressing(const LevelView& level, const float* u, const float* v, int count,
                  std::uint32_t* out) {
  if (level.wrapU) {
    level.wrapV ? Loop<true, true>::run(level, u, v, count, out)
                : Loop<true, false>::run(level, u, v, count, out);
  } else {
    level.wrapV ? Loop<false, true>::run(level, u, v, count, out)
                : Loop<false, false>::run(level, u, v, count, out);
  }
}

template <bool WrapU, bool WrapV>
struct PointLoop {
  static void run(const LevelView& l, const float* u, const float* v, int n, std::uint32_t* o) {
    samplePointLoop<WrapU, WrapV>(l, u, v, n, o);
  }
};

template <bool WrapU, bool WrapV>
struct BilinearLoop {
  static void run(const LevelView& l, const float* u, const float* v, int n, std::uint32_t* o) {
    sampleBilinearLoop<WrapU, WrapV>(l, u, v, n, o);
  }
};

void samplePointKernel(const LevelView& level, const float* u, const float* v, int count,
                       std::uint32_t* out) {
  byAddressing<PointLoop>(level, u, v, count, out);
}

void sampleBilinearKernel(const LevelView& level, const float* u, const float* v, int count,
                          std::uint32_t* out) {
  if constexpr (V::kPairGathers) {
    if (!level.wrapU && level.width >= 2) {
      const int done = level.wrapV ? samplePairsLoop<V, true>(level, u, v, count, out)
                                   : samplePairsLoop<V, false>(level, u, v, count, out);
      byAddressing<BilinearLoop>(level, u + done, v + done, count - done, out + done);
      return;
    }
  }
  byAddressing<BilinearLoop>(level, u, v, count, out);
}

void planeRowKernel(float origin, float step, float ref, int x, int count, float* out) {
  const V::F o = V::setf(origin);
  const V::F d = V::setf(step);
  const V::F r = V::setf(ref);
  V::R column = V::add32(V::set32(static_cast<std::uint32_t>(x)), V::lanes());
  const V::R advance = V::set32(V::kPixels);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    V::storef(out + i, V::addf(o, V::mulf(d, V::subf(V::cvtf(column), r))));
    column = V::add32(column, advance);
  }
  for (; i < count; ++i) {
    out[i] = origin + step * (static_cast<float>(x + i) - ref);
  }
}

void lerpRowsKernel(const std::uint32_t* top, const std::uint32_t* bottom, int count,
                    std::uint32_t weight, std::uint32_t* out) {
  const V::R w = V::set32(weight);
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    V::store(out + i, lerpPixels(V::load(top + i), V::load(bottom + i), w));
  }
  for (; i < count; ++i) {
    out[i] = lerpArgb(top[i], bottom[i], weight);
  }
}

void lerpColumnsKernel(const std::uint32_t* row, const std::int32_t* first,
                       const std::int32_t* second, const std::uint32_t* weight, int count,
                       std::uint32_t* out) {
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R a = V::gather(row, V::load(first + i));
    const V::R b = V::gather(row, V::load(second + i));
    V::store(out + i, lerpPixels(a, b, V::load(weight + i)));
  }
  for (; i < count; ++i) {
    out[i] = lerpArgb(row[first[i]], row[second[i]], weight[i]);
  }
}

void pickColumnsKernel(const std::uint32_t* row, const std::int32_t* first, int count,
                       std::uint32_t* out) {
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    V::store(out + i, V::gather(row, V::load(first + i)));
  }
  for (; i < count; ++i) {
    out[i] = row[first[i]];
  }
}

void modulateKernel(const std::uint32_t* a, const std::uint32_t* b, int count, std::uint32_t* out) {
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const auto x = unpack(V::load(a + i));
    const auto y = unpack(V::load(b + i));
    V::store(out + i, V::pack(modulate16(x.lo, y.lo), modulate16(x.hi, y.hi)));
  }
  for (; i < count; ++i) {
    out[i] = modulateArgb(a[i], b[i]);
  }
}

inline std::uint32_t blendScalar(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = alphaOf(s);
  return perChannel(
      s, d, [a](std::uint32_t x, std::uint32_t y) { return div255(x * a + y * (255 - a)); });
}

template <bool Modulate>
void copyLoop(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alphaOr,
              std::uint32_t color) {
  const V::R orv = V::set32(alphaOr);
  const V::R c = V::lo8(V::set32(color));
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R s = V::or_(V::load(src + i), orv);
    if constexpr (Modulate) {
      const auto h = unpack(s);
      V::store(dst + i, V::pack(modulate16(h.lo, c), modulate16(h.hi, c)));
    } else {
      V::store(dst + i, s);
    }
  }
  for (; i < count; ++i) {
    dst[i] = Modulate ? modulateArgb(src[i] | alphaOr, color) : (src[i] | alphaOr);
  }
}

void copyRowKernel(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alphaOr,
                   std::uint32_t color) {
  if (color == 0xFFFFFFFFu) {
    copyLoop<false>(dst, src, count, alphaOr, color);
  } else {
    copyLoop<true>(dst, src, count, alphaOr, color);
  }
}

// Blending in 16-bit lanes: a modulated source is in them already.
inline V::R blendHalves(Halves s, V::R dst) {
  const auto d = unpack(dst);
  const V::R ones = V::set16(255);
  const V::R aLo = V::alpha16(s.lo);
  const V::R aHi = V::alpha16(s.hi);
  const V::R lo = V::add16(V::mullo(s.lo, aLo), V::mullo(d.lo, V::xor_(aLo, ones)));
  const V::R hi = V::add16(V::mullo(s.hi, aHi), V::mullo(d.hi, V::xor_(aHi, ones)));
  return V::pack(divide255(lo), divide255(hi));
}

template <bool Modulate>
void blendLoop(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alphaOr,
               std::uint32_t color) {
  const V::R orv = V::set32(alphaOr);
  const V::R c = V::lo8(V::set32(color));
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    const V::R s = V::or_(V::load(src + i), orv);
    if constexpr (Modulate) {
      auto h = unpack(s);
      h.lo = modulate16(h.lo, c);
      h.hi = modulate16(h.hi, c);
      V::store(dst + i, blendHalves(h, V::load(dst + i)));
    } else {
      V::store(dst + i, V::blendSourceOver(s, V::load(dst + i)));
    }
  }
  for (; i < count; ++i) {
    const std::uint32_t s = Modulate ? modulateArgb(src[i] | alphaOr, color) : (src[i] | alphaOr);
    dst[i] = blendScalar(s, dst[i]);
  }
}

void blendRowKernel(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alphaOr,
                    std::uint32_t color) {
  if (color == 0xFFFFFFFFu) {
    blendLoop<false>(dst, src, count, alphaOr, color);
  } else {
    blendLoop<true>(dst, src, count, alphaOr, color);
  }
}

const RasterKernels kKernels = {
    V::kName,          gatherKernel,         bilinearKernel, planeRowKernel,
    samplePointKernel, sampleBilinearKernel, lerpRowsKernel, lerpColumnsKernel,
    pickColumnsKernel, modulateKernel,       copyRowKernel,  blendRowKernel,
};
