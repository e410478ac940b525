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
// (x + 128) * 257 >> 16. A run's last pixels, fewer than a register holds,
// go through the same code on a partly loaded register (V::loadPart,
// V::storePart): its idle lanes read zeros, which address texel 0 at
// worst, and are never stored.

// Calls body(i, n) for the registers of a run of `count` pixels: i the
// first pixel, n how many (V::kPixels, but fewer for the last).
template <class Body>
[[gnu::always_inline]] inline void eachRegister(int count, Body body) {
  int i = 0;
  for (; i + V::kPixels <= count; i += V::kPixels) {
    body(i, V::kPixels);
  }
  if (i < count) {
    body(i, count - i);
  }
}

[[gnu::always_inline]] inline V::R loadN(const void* p, int n) {
  return n == V::kPixels ? V::load(p) : V::loadPart(p, n);
}
[[gnu::always_inline]] inline void storeN(void* p, V::R v, int n) {
  n == V::kPixels ? V::store(p, v) : V::storePart(p, v, n);
}
[[gnu::always_inline]] inline V::F loadfN(const float* p, int n) {
  return n == V::kPixels ? V::loadf(p) : V::loadfPart(p, n);
}
[[gnu::always_inline]] inline void storefN(float* p, V::F v, int n) {
  n == V::kPixels ? V::storef(p, v) : V::storefPart(p, v, n);
}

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
inline V::R lerpPixels(V::R a, V::R b, V::R weights) {
  const V::R w = V::spreadWeights(weights);
  return joinBytes(V::lerp16(evenBytes(a), evenBytes(b), w),
                   V::lerp16(oddBytes(a), oddBytes(b), w));
}

// Bilinear blend of four texels per pixel: down each column, then across;
// the result in even and odd lanes.
[[gnu::always_inline]] inline void bilinearSplit(V::R tl, V::R tr, V::R bl, V::R br, V::R across,
                                                 V::R down, V::R& even, V::R& odd) {
  const V::R d = V::spreadWeights(down);
  const V::R a = V::spreadWeights(across);
  even = V::lerp16(V::lerp16(evenBytes(tl), evenBytes(bl), d),
                   V::lerp16(evenBytes(tr), evenBytes(br), d), a);
  odd = V::lerp16(V::lerp16(oddBytes(tl), oddBytes(bl), d),
                  V::lerp16(oddBytes(tr), oddBytes(br), d), a);
}

[[gnu::always_inline]] inline V::R bilinear4(V::R tl, V::R tr, V::R bl, V::R br, V::R across,
                                             V::R down) {
  V::R even, odd;
  bilinearSplit(tl, tr, bl, br, across, down, even, odd);
  return joinBytes(even, odd);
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
  eachRegister(count, [&](int i, int n) {
    storeN(out + i, fetch<true>(texels, loadN(offsets + i, n), orv, bv), n);
  });
}

template <bool Border>
void bilinearLoop(const std::uint32_t* texels, const BilinearTaps& taps, int count,
                  std::uint32_t alphaOr, std::uint32_t border, std::uint32_t* out) {
  const V::R orv = V::set32(alphaOr);
  const V::R bv = V::set32(border);
  eachRegister(count, [&](int i, int n) {
    const V::R tl = fetch<Border>(texels, loadN(taps.topLeft + i, n), orv, bv);
    const V::R tr = fetch<Border>(texels, loadN(taps.topRight + i, n), orv, bv);
    const V::R bl = fetch<Border>(texels, loadN(taps.bottomLeft + i, n), orv, bv);
    const V::R br = fetch<Border>(texels, loadN(taps.bottomRight + i, n), orv, bv);
    storeN(out + i, bilinear4(tl, tr, bl, br, loadN(taps.across + i, n), loadN(taps.down + i, n)),
           n);
  });
}

void bilinearKernel(const std::uint32_t* texels, const BilinearTaps& taps, int count,
                    std::uint32_t alphaOr, std::uint32_t border, bool anyBorder,
                    std::uint32_t* out) {
  if (anyBorder) {
    bilinearLoop<true>(texels, taps, count, alphaOr, border, out);
  } else {
    bilinearLoop<false>(texels, taps, count, alphaOr, border, out);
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

// A level held in registers for sampling at normalised coordinates (its
// sides and pitch below 32768: see fusedLevel).
struct LevelRegisters {
  explicit LevelRegisters(const LevelView& level)
      : texels(level.texels),
        scaleU(V::setf(static_cast<float>(level.width) * 256.0f)),
        scaleV(V::setf(static_cast<float>(level.height) * 256.0f)),
        pitch(V::set32(static_cast<std::uint32_t>(level.pitch))),
        lastU(V::set32(static_cast<std::uint32_t>(level.width - 1))),
        lastV(V::set32(static_cast<std::uint32_t>(level.height - 1))),
        alphaOr(V::set32(level.alphaOr)) {}

  const std::uint32_t* texels;
  V::F scaleU, scaleV;
  V::R pitch;
  V::R lastU, lastV;
  V::R alphaOr;
};

// The samplers: the texels of a register of pixels at coordinates u, v.
// Filtering applies alphaOr once, to its result: blending four texels
// whose alpha reads as 255 gives 255, and the colour channels never see
// the alpha.
template <bool WrapU, bool WrapV>
struct PointSampler {
  LevelRegisters l;

  [[gnu::always_inline]] V::R operator()(V::F u, V::F v) const {
    const V::R x = address<WrapU>(V::srai32(fixedTexels(u, l.scaleU), 8), l.lastU);
    const V::R y = address<WrapV>(V::srai32(fixedTexels(v, l.scaleV), 8), l.lastV);
    return V::or_(V::gather(l.texels, V::add32(V::mulRow(y, l.pitch), x)), l.alphaOr);
  }
};

template <bool WrapU, bool WrapV>
struct BilinearSampler {
  LevelRegisters l;

  [[gnu::always_inline]] V::R operator()(V::F u, V::F v) const {
    const V::R byte = V::set32(255);
    const V::R one = V::set32(1);
    const V::R s = V::sub32(fixedTexels(u, l.scaleU), V::set32(128));
    const V::R t = V::sub32(fixedTexels(v, l.scaleV), V::set32(128));
    const V::R x = V::srai32(s, 8);
    const V::R y = V::srai32(t, 8);
    const V::R x0 = address<WrapU>(x, l.lastU);
    const V::R x1 = address<WrapU>(V::add32(x, one), l.lastU);
    const V::R row0 = V::mulRow(address<WrapV>(y, l.lastV), l.pitch);
    const V::R row1 = V::mulRow(address<WrapV>(V::add32(y, one), l.lastV), l.pitch);
    const V::R tl = V::gather(l.texels, V::add32(row0, x0));
    const V::R tr = V::gather(l.texels, V::add32(row0, x1));
    const V::R bl = V::gather(l.texels, V::add32(row1, x0));
    const V::R br = V::gather(l.texels, V::add32(row1, x1));
    return V::or_(bilinear4(tl, tr, bl, br, V::and_(s, byte), V::and_(t, byte)), l.alphaOr);
  }
};

// Bilinear on clamped columns of a side of two texels or more, for
// wrappers that fetch a 64-bit pair for less than two 32-bit texels (W
// being the wrapper): each row takes one pair per pixel, the columns
// (x, x + 1) clamped to the pairs the row has. Left of the first column
// and right of the last both texels of a pixel are the one at the edge:
// wrappers that weight 256 take the pair's texel there with weight 0 or
// 256, the others pick that texel for both. The wrapper may return the
// pixels in an order of its own (W::pairOrder, its own inverse), in which
// the weights are given and the result comes.
template <class W, bool WrapV>
struct PairSampler {
  LevelRegisters l;
  typename W::R lastPair;

  explicit PairSampler(const LevelView& level)
      : l(level), lastPair(W::set32(static_cast<std::uint32_t>(level.width - 2))) {}

  [[gnu::always_inline]] typename W::R operator()(typename W::F u, typename W::F v) const {
    using R = typename W::R;
    const R zero = W::set32(0);
    const R byte = W::set32(255);
    const R s = W::sub32(fixedTexels(u, l.scaleU), W::set32(128));
    const R t = W::sub32(fixedTexels(v, l.scaleV), W::set32(128));
    const R x = W::srai32(s, 8);
    const R y = W::srai32(t, 8);
    const R before = W::cmpgt32(zero, x);
    const R after = W::cmpgt32(x, lastPair);
    const R column = W::min32(W::max32(x, zero), lastPair);
    const R top = W::add32(W::mulRow(address<WrapV>(y, l.lastV), l.pitch), column);
    const R bottom =
        W::add32(W::mulRow(address<WrapV>(W::add32(y, W::set32(1)), l.lastV), l.pitch), column);
    R tl, tr, bl, br;
    W::gatherPairs(l.texels, top, tl, tr);
    W::gatherPairs(l.texels, bottom, bl, br);
    R across = W::and_(s, byte);
    if constexpr (W::kWeight256) {
      across = W::or_(W::andnot(W::or_(before, after), across), W::and_(after, W::set32(256)));
    } else {
      const auto edge = [&](R& left, R& right) {
        const R l0 = left;
        left = W::select32(after, right, left);
        right = W::select32(before, l0, right);
      };
      edge(tl, tr);
      edge(bl, br);
    }
    const R filtered =
        bilinear4(tl, tr, bl, br, W::pairOrder(across), W::pairOrder(W::and_(t, byte)));
    return W::or_(W::pairOrder(filtered), l.alphaOr);
  }
};

// One axis of the cells: a coordinate's fixed-point position on it less
// half a texel (8 fraction bits), and that position's cell, wrapped on a
// power-of-two side or clamped to the cells, which start one before the
// first texel. A clamped axis clamps the scaled coordinate before rounding
// it, to the positions that the first and the last cell take (NaN to the
// first, as toFixed's low end): the cell is the one the integer clamp
// finds, and where that clamp would act, the cell's two texels on the axis
// are one and the same, so its weight there changes nothing.
template <bool Wrap>
struct CellAxis {
  explicit CellAxis(int side)
      : scale(V::setf(static_cast<float>(side) * 256.0f)),
        low(V::setf(-128.0f)),
        high(V::setf(static_cast<float>(side - 1) * 256.0f + 383.0f)),
        mask(V::set32(static_cast<std::uint32_t>(side - 1))) {}

  [[gnu::always_inline]] V::R position(V::F coords) const {
    if constexpr (Wrap) {
      return V::sub32(fixedTexels(coords, scale), V::set32(128));
    } else {
      const V::F scaled = V::mulf(coords, scale);
      return V::sub32(V::cvt(V::minf(V::maxf(scaled, low), high)), V::set32(128));
    }
  }

  [[gnu::always_inline]] V::R cell(V::R position) const {
    const V::R index = V::srai32(position, 8);
    return Wrap ? V::and_(index, mask) : index;
  }

  V::F scale, low, high;
  V::R mask;  // the last texel: the wrap's mask
};

// Bilinear through the level's cells: one cell per pixel holds its four
// texels, addressed already. A run of registers goes in two steps: first
// where each pixel reads (place: its cell's offset in words, and the
// weights), then the reads (fetch), so that the loads of the cells never
// wait on the arithmetic that finds them.
template <bool WrapU, bool WrapV>
struct CellSampler {
  explicit CellSampler(const LevelView& level)
      : uAxis(level.width),
        vAxis(level.height),
        cells(level.cells.origin),
        pitch(V::set32(static_cast<std::uint32_t>(level.cells.pitch))),
        alphaOdd(oddBytes(V::set32(level.alphaOr))) {}

  CellAxis<WrapU> uAxis;
  CellAxis<WrapV> vAxis;
  const std::uint32_t* cells;
  V::R pitch;
  V::R alphaOdd;  // alphaOr in odd lanes

  [[gnu::always_inline]] void place(V::F u, V::F v, std::int32_t* offsets, std::uint32_t* across,
                                    std::uint32_t* down) const {
    const V::R byte = V::set32(255);
    const V::R s = uAxis.position(u);
    const V::R t = vAxis.position(v);
    V::store(offsets, V::slli32(V::add32(V::mulRow(vAxis.cell(t), pitch), uAxis.cell(s)), 2));
    V::store(across, V::and_(s, byte));
    V::store(down, V::and_(t, byte));
  }

  // The wrapper's register k holds the cells of pixels k, k + 4, k + 8, ...
  // in its 128-bit lanes, so that transposing each lane of the four
  // registers leaves the texels in pixel order. The result comes in even
  // and odd lanes, alphaOr applied.
  [[gnu::always_inline]] void fetchSplit(const std::int32_t* offsets, const std::uint32_t* across,
                                         const std::uint32_t* down, V::R& even, V::R& odd) const {
    const V::R a = V::cellLanes(cells, offsets, 0);
    const V::R b = V::cellLanes(cells, offsets, 1);
    const V::R c = V::cellLanes(cells, offsets, 2);
    const V::R d = V::cellLanes(cells, offsets, 3);
    const V::R abTop = V::unpacklo32(a, b);
    const V::R abBottom = V::unpackhi32(a, b);
    const V::R cdTop = V::unpacklo32(c, d);
    const V::R cdBottom = V::unpackhi32(c, d);
    bilinearSplit(V::unpacklo64(abTop, cdTop), V::unpackhi64(abTop, cdTop),
                  V::unpacklo64(abBottom, cdBottom), V::unpackhi64(abBottom, cdBottom),
                  V::load(across), V::load(down), even, odd);
    odd = V::or_(odd, alphaOdd);
  }

  [[gnu::always_inline]] V::R fetch(const std::int32_t* offsets, const std::uint32_t* across,
                                    const std::uint32_t* down) const {
    V::R even, odd;
    fetchSplit(offsets, across, down, even, odd);
    return joinBytes(even, odd);
  }

  [[gnu::always_inline]] V::R operator()(V::F u, V::F v) const {
    alignas(64) std::int32_t offsets[V::kPixels];
    alignas(64) std::uint32_t across[V::kPixels];
    alignas(64) std::uint32_t down[V::kPixels];
    place(u, v, offsets, across, down);
    return fetch(offsets, across, down);
  }
};

// Samplers that read a run of registers in two steps (CellSampler).
template <class S>
concept PlacesReads = requires { &S::place; };

// Calls f with the sampler `level` and `linear` ask for, its addressing
// compiled in.
template <class F>
void withSampler(const LevelView& level, bool linear, F f) {
  if (!linear) {
    if (level.wrapU) {
      return level.wrapV ? f(PointSampler<true, true>{LevelRegisters(level)})
                         : f(PointSampler<true, false>{LevelRegisters(level)});
    }
    return level.wrapV ? f(PointSampler<false, true>{LevelRegisters(level)})
                       : f(PointSampler<false, false>{LevelRegisters(level)});
  }
  if (level.cells.origin) {
    if (level.wrapU) {
      return level.wrapV ? f(CellSampler<true, true>(level)) : f(CellSampler<true, false>(level));
    }
    return level.wrapV ? f(CellSampler<false, true>(level)) : f(CellSampler<false, false>(level));
  }
  if constexpr (V::kPairGathers) {
    if (!level.wrapU && level.width >= 2) {
      return level.wrapV ? f(PairSampler<V, true>(level)) : f(PairSampler<V, false>(level));
    }
  }
  if (level.wrapU) {
    return level.wrapV ? f(BilinearSampler<true, true>{LevelRegisters(level)})
                       : f(BilinearSampler<true, false>{LevelRegisters(level)});
  }
  return level.wrapV ? f(BilinearSampler<false, true>{LevelRegisters(level)})
                     : f(BilinearSampler<false, false>{LevelRegisters(level)});
}

// The loops below take their sampler and writer by value: copies of their
// own, which the compiler keeps in registers (vector members would
// otherwise be read again after every store, which might change them).
template <class Sampler>
void sampleLoop(Sampler sample, const float* u, const float* v, int count, std::uint32_t* out) {
  eachRegister(
      count, [&](int i, int n) { storeN(out + i, sample(loadfN(u + i, n), loadfN(v + i, n)), n); });
}

void sampleAt(const LevelView& level, bool linear, const float* u, const float* v, int count,
              std::uint32_t* out) {
  withSampler(level, linear, [&](auto sample) { sampleLoop(sample, u, v, count, out); });
}

void samplePointKernel(const LevelView& level, const float* u, const float* v, int count,
                       std::uint32_t* out) {
  sampleAt(level, false, u, v, count, out);
}

void sampleBilinearKernel(const LevelView& level, const float* u, const float* v, int count,
                          std::uint32_t* out) {
  sampleAt(level, true, u, v, count, out);
}

// The columns of a row, a register at a time, as attribute planes take
// them: float(column) - ref.
struct ColumnOffsets {
  ColumnOffsets(int x, V::F reference)
      : column(V::add32(V::set32(static_cast<std::uint32_t>(x)), V::lanes())), ref(reference) {}

  V::F next() {
    const V::F offset = V::subf(V::cvtf(column), ref);
    column = V::add32(column, V::set32(V::kPixels));
    return offset;
  }

  V::R column;
  V::F ref;
};

// origin + step * offset, in the scalar code's float operations.
inline V::F planeAt(V::F origin, V::F step, V::F offset) {
  return V::addf(origin, V::mulf(step, offset));
}

void planeRowKernel(float origin, float step, float ref, int x, int count, float* out) {
  const V::F o = V::setf(origin);
  const V::F d = V::setf(step);
  ColumnOffsets columns(x, V::setf(ref));
  eachRegister(count, [&](int i, int n) { storefN(out + i, planeAt(o, d, columns.next()), n); });
}

// Two registers of columns at a time: each row's plane is read once for
// both, and the loop's work per register is halved (the kernel had little
// else to do than read the planes again and store).
void perspectiveRowsKernel(const PlaneRow& inverseW, const PlaneRow* rows, int rowCount, float ref,
                           int x, int count) {
  const V::F one = V::setf(1.0f);
  const V::F q = V::setf(inverseW.origin);
  const V::F dq = V::setf(inverseW.step);
  ColumnOffsets columns(x, V::setf(ref));
  int i = 0;
  for (; i + 2 * V::kPixels <= count; i += 2 * V::kPixels) {
    const V::F first = columns.next();
    const V::F second = columns.next();
    const V::F w0 = V::divf(one, planeAt(q, dq, first));
    const V::F w1 = V::divf(one, planeAt(q, dq, second));
    V::storef(inverseW.out + i, w0);
    V::storef(inverseW.out + i + V::kPixels, w1);
    for (int k = 0; k < rowCount; ++k) {
      const V::F origin = V::setf(rows[k].origin);
      const V::F step = V::setf(rows[k].step);
      float* out = rows[k].out + i;
      V::storef(out, V::mulf(planeAt(origin, step, first), w0));
      V::storef(out + V::kPixels, V::mulf(planeAt(origin, step, second), w1));
    }
  }
  eachRegister(count - i, [&](int j, int n) {
    const V::F offset = columns.next();
    const V::F w = V::divf(one, planeAt(q, dq, offset));
    storefN(inverseW.out + i + j, w, n);
    for (int k = 0; k < rowCount; ++k) {
      const PlaneRow& row = rows[k];
      storefN(row.out + i + j, V::mulf(planeAt(V::setf(row.origin), V::setf(row.step), offset), w),
              n);
    }
  });
}

void lerpRowsKernel(const std::uint32_t* top, const std::uint32_t* bottom, int count,
                    std::uint32_t weight, std::uint32_t* out) {
  const V::R w = V::set32(weight);
  eachRegister(count, [&](int i, int n) {
    storeN(out + i, lerpPixels(loadN(top + i, n), loadN(bottom + i, n), w), n);
  });
}

// The texels of a row at the taps of a whole register of columns (Taps
// arrays of them, `at` their registers; the last array holds the right
// texels of pairs), for wrappers that permute lanes (W being the
// wrapper). On a magnified row neighbouring columns read neighbouring
// texels: the taps of a register's first and last column (they run up or
// down the row) then bound a window of at most W::kPixels texels that
// holds every tap of the register. The window is loaded once, no texel
// beyond those bounds, and the taps are picked out of it. False, with
// nothing read, where the taps spread wider (minified rows, taps that
// wrap or reach the border slot).
template <class W, int Taps>
[[gnu::always_inline]] inline bool windowColumns(const std::uint32_t* row,
                                                 const std::int32_t* const (&taps)[Taps],
                                                 const typename W::R (&at)[Taps],
                                                 typename W::R (&out)[Taps]) {
  using R = typename W::R;
  constexpr int kLast = W::kPixels - 1;
  const int low = std::min(taps[0][0], taps[0][kLast]);
  const int high = std::max(taps[Taps - 1][0], taps[Taps - 1][kLast]);
  const auto span = static_cast<std::uint32_t>(high - low);
  if (span > kLast) {
    return false;
  }
  const R base = W::set32(static_cast<std::uint32_t>(low));
  R index[Taps];
  R reach = W::set32(0);
  for (int k = 0; k < Taps; ++k) {
    index[k] = W::sub32(at[k], base);
    reach = W::maxu32(reach, index[k]);
  }
  if (!W::allAtMost(reach, W::set32(span))) {
    return false;
  }
  const R window = loadN(row + low, static_cast<int>(span) + 1);
  for (int k = 0; k < Taps; ++k) {
    out[k] = W::permute(window, index[k]);
  }
  return true;
}

// The texels of a row at a register of columns' taps: from a window
// where the wrapper has one (windowColumns), else gathered.
template <int Taps>
[[gnu::always_inline]] inline void readColumns(const std::uint32_t* row,
                                               const std::int32_t* const (&taps)[Taps], int n,
                                               V::R (&out)[Taps]) {
  V::R at[Taps];
  for (int k = 0; k < Taps; ++k) {
    at[k] = loadN(taps[k], n);
  }
  if constexpr (V::kColumnWindows) {
    if (n == V::kPixels && windowColumns<V>(row, taps, at, out)) {
      return;
    }
  }
  for (int k = 0; k < Taps; ++k) {
    out[k] = V::gather(row, at[k]);
  }
}

void lerpColumnsKernel(const std::uint32_t* row, const std::int32_t* first,
                       const std::int32_t* second, const std::uint32_t* weight, int count,
                       std::uint32_t* out) {
  // The body inlined at both of eachRegister's calls: whole registers
  // then know n, and the loop keeps its constants in registers.
  eachRegister(
      count, [&](int i, int n) __attribute__((always_inline)) {
        V::R texels[2];
        readColumns<2>(row, {first + i, second + i}, n, texels);
        storeN(out + i, lerpPixels(texels[0], texels[1], loadN(weight + i, n)), n);
      });
}

void pickColumnsKernel(const std::uint32_t* row, const std::int32_t* first, int count,
                       std::uint32_t* out) {
  eachRegister(
      count, [&](int i, int n) __attribute__((always_inline)) {
        V::R texels[1];
        readColumns<1>(row, {first + i}, n, texels);
        storeN(out + i, texels[0], n);
      });
}

void modulateKernel(const std::uint32_t* a, const std::uint32_t* b, int count, std::uint32_t* out) {
  eachRegister(count, [&](int i, int n) {
    const auto x = unpack(loadN(a + i, n));
    const auto y = unpack(loadN(b + i, n));
    storeN(out + i, V::pack(modulate16(x.lo, y.lo), modulate16(x.hi, y.hi)), n);
  });
}

// The writers of the fused loops: a register of source pixels (the
// texture's, alphaOr applied) modulated by the colour, if Modulate, and
// written over n pixels at dst.
template <bool Modulate>
struct CopyWriter {
  V::R color;  // unpacked

  [[gnu::always_inline]] void operator()(std::uint32_t* dst, V::R s, int n) const {
    if constexpr (Modulate) {
      const auto h = unpack(s);
      storeN(dst, V::pack(modulate16(h.lo, color), modulate16(h.hi, color)), n);
    } else {
      storeN(dst, s, n);
    }
  }

  // The same from a source in even and odd lanes (evenBytes, oddBytes).
  [[gnu::always_inline]] void split(std::uint32_t* dst, V::R even, V::R odd, int n) const {
    (*this)(dst, joinBytes(even, odd), n);
  }
};

// A colour as modulation multiplies by it: its channels in even and odd
// lanes (evenBytes, oddBytes); for byte products, the odd ones in the
// lanes' upper bytes, so that each channel meets its own, and the biases
// that restore what the source's turn to signed bytes took away.
struct ColourLanes {
  explicit ColourLanes(std::uint32_t color)
      : unpacked(V::lo8(V::set32(color))),
        even(evenBytes(V::set32(color))),
        odd(oddBytes(V::set32(color))),
        oddHigh(V::slli16(odd, 8)),
        evenBias(V::add16(V::slli16(even, 7), V::set16(128))),
        oddBias(V::add16(V::slli16(odd, 7), V::set16(128))) {}

  V::R unpacked;  // in 16-bit lanes, as unpack() gives a pixel
  V::R even, odd;
  V::R oddHigh;            // odd as bytes: each channel in its lane's upper byte
  V::R evenBias, oddBias;  // 128 c + 128 per lane
};

// Each channel of s times the colour's / 255, rounded as PixelMath.h's
// mul255, split into even and odd lanes: the source as signed bytes s -
// 128, whose products plus the bias are s c + 128. (W is the wrapper,
// named so that only wrappers with byte products compile it.)
template <class W = V>
[[gnu::always_inline]] inline void modulateSplit(typename W::R s, const ColourLanes& c,
                                                 typename W::R& even, typename W::R& odd) {
  const typename W::R flipped = W::xor_(s, W::set32(0x80808080u));
  const typename W::R third = W::set16(257);
  even = W::mulhi(W::add16(W::byteProducts(c.even, flipped), c.evenBias), third);
  odd = W::mulhi(W::add16(W::byteProducts(c.oddHigh, flipped), c.oddBias), third);
}

// Source over from a source split into even and odd lanes, its alpha in
// the odd lanes' upper halves, rounded as PixelMath.h's div255, as the
// wrappers' blendSourceOver: the pairs (s - 128, d - 128) times (a, 255 -
// a) give s a + d (255 - a) - 32640, and adding 32768 leaves the sum plus
// the 128 that rounds; each channel's pair in a lane of its own, with no
// byte shuffles to take pixels apart or put them together. (W as for
// modulateSplit.)
template <class W = V>
inline typename W::R blendSplit(typename W::R even, typename W::R odd, typename W::R dst) {
  using R = typename W::R;
  const R flip = W::set32(0x80808080u);
  const R weights = W::xor_(W::alphaBytes(odd), W::set16(0xFF00));
  const R pairsEven = W::xor_(W::interleaveBytes(even, W::slli32(dst, 8)), flip);
  const R pairsOdd = W::xor_(W::interleaveBytes(odd, dst), flip);
  const R bias = W::set16(0x8000);
  const R third = W::set16(257);
  return joinBytes(W::mulhi(W::add16(W::byteProducts(weights, pairsEven), bias), third),
                   W::mulhi(W::add16(W::byteProducts(weights, pairsOdd), bias), third));
}

// Blending in 16-bit lanes, for wrappers without byte products: a
// modulated source is in them already. (W as for modulateSplit.)
template <class W = V>
inline typename W::R blendHalves(Halves s, typename W::R dst) {
  using R = typename W::R;
  const auto d = unpack(dst);
  const R ones = W::set16(255);
  const R aLo = W::alpha16(s.lo);
  const R aHi = W::alpha16(s.hi);
  const R lo = W::add16(W::mullo(s.lo, aLo), W::mullo(d.lo, W::xor_(aLo, ones)));
  const R hi = W::add16(W::mullo(s.hi, aHi), W::mullo(d.hi, W::xor_(aHi, ones)));
  return W::pack(divide255(lo), divide255(hi));
}

// Source over. A pixel whose source alpha is 0 keeps its value (d * 255 /
// 255 is d again, modulated or not), so transparent registers are blended
// like the others: a test per register, its branch going this way or that
// as the texels' outlines have it, cost more than it saved.
template <bool Modulate>
struct BlendWriter {
  ColourLanes color;

  // Modulating with byte products, a register goes in two steps: the
  // source modulated into even and odd lanes, then blended. The rows'
  // loop modulates the next whole register before it blends this one
  // (ModulatedAhead): one register's steps form a chain too long for the
  // processor to overlap the registers on its own.
  static constexpr bool kTwoSteps = Modulate && V::kByteProducts;
  struct Modulated {
    V::R even, odd;
  };
  [[gnu::always_inline]] Modulated modulated(V::R s) const {
    Modulated m;
    modulateSplit(s, color, m.even, m.odd);
    return m;
  }
  [[gnu::always_inline]] void blend(std::uint32_t* dst, const Modulated& m, int n) const {
    storeN(dst, blendSplit(m.even, m.odd, loadN(dst, n)), n);
  }

  [[gnu::always_inline]] void operator()(std::uint32_t* dst, V::R s, int n) const {
    if constexpr (kTwoSteps) {
      blend(dst, modulated(s), n);
    } else if constexpr (Modulate) {
      auto h = unpack(s);
      h.lo = modulate16(h.lo, color.unpacked);
      h.hi = modulate16(h.hi, color.unpacked);
      storeN(dst, blendHalves(h, loadN(dst, n)), n);
    } else {
      storeN(dst, V::blendSourceOver(s, loadN(dst, n)), n);
    }
  }

  // The same from a source in even and odd lanes (evenBytes, oddBytes).
  [[gnu::always_inline]] void split(std::uint32_t* dst, V::R even, V::R odd, int n) const {
    if constexpr (Modulate && V::kByteProducts) {
      storeN(dst,
             blendSplit(modulate16(even, color.even), modulate16(odd, color.odd), loadN(dst, n)),
             n);
    } else {
      (*this)(dst, joinBytes(even, odd), n);
    }
  }
};

// Writers that go in two steps (BlendWriter's kTwoSteps).
template <class W>
concept TwoSteps = requires { requires W::kTwoSteps; };

// Calls f with the writer for `blend` and `color` (white leaves the source
// as it is: no modulation needed).
template <class F>
void withWriter(bool blend, std::uint32_t color, F f) {
  const V::R c = V::lo8(V::set32(color));
  const bool modulate = color != 0xFFFFFFFFu;
  if (blend) {
    return modulate ? f(BlendWriter<true>{ColourLanes(color)})
                    : f(BlendWriter<false>{ColourLanes(color)});
  }
  return modulate ? f(CopyWriter<true>{c}) : f(CopyWriter<false>{c});
}

// The target pixels of a row two rows ahead of the one being written
// are asked for (a cache line at a time) before it is written: a frame
// of sprites reaches far beyond the processor's own caches, and each
// sprite's row starts where the processor cannot guess it, a target row
// further down.
constexpr int kRowsAhead = 2;
constexpr int kLinePixels = 16;
[[gnu::always_inline]] inline void askForRow(const std::uint32_t* dst, int count) {
  for (int i = 0; i < count + kLinePixels - 1; i += kLinePixels) {
    __builtin_prefetch(dst + i, 1, 3);
  }
}

// The register a writer in two steps has modulated and not yet blended:
// each whole register of a run is modulated before the one before it is
// blended, across the rows' ends too. Only the sources move ahead, read
// before the target pixels before them are written, which they never
// overlap.
template <class Writer>
struct ModulatedAhead {
  // Blends the held register, if any, and holds `next` for dst.
  [[gnu::always_inline]] void push(const Writer& write, typename Writer::Modulated next,
                                   std::uint32_t* dst) {
    finish(write);
    held = next;
    heldAt = dst;
  }

  [[gnu::always_inline]] void finish(const Writer& write) const {
    if (heldAt) {
      write.blend(heldAt, held, V::kPixels);
    }
  }

  typename Writer::Modulated held{};
  std::uint32_t* heldAt = nullptr;
};

// The rows' ends are read into locals: the writer's stores might change
// the rows as far as the compiler knows, which would have them read again
// for every register. Textures with alpha, nearly all that blend, take a
// loop without alphaOr's instruction.
template <bool AlphaOr, class Writer>
void writeLoop(Writer write, const RowSpan* rows, int count, V::R alphaOr) {
  [[maybe_unused]] std::conditional_t<TwoSteps<Writer>, ModulatedAhead<Writer>, int> ahead{};
  for (int r = 0; r < count; ++r) {
    std::uint32_t* const dst = rows[r].dst;
    const std::uint32_t* const src = rows[r].src;
    if (r + kRowsAhead < count) {
      askForRow(rows[r + kRowsAhead].dst, rows[r + kRowsAhead].count);
    }
    eachRegister(rows[r].count, [&](int i, int n) {
      const V::R loaded = loadN(src + i, n);
      const V::R s = AlphaOr ? V::or_(loaded, alphaOr) : loaded;
      if constexpr (TwoSteps<Writer>) {
        if (n == V::kPixels) {
          ahead.push(write, write.modulated(s), dst + i);
          return;
        }
      }
      write(dst + i, s, n);
    });
  }
  if constexpr (TwoSteps<Writer>) {
    ahead.finish(write);
  }
}

void writeRows(bool blend, const RowSpan* rows, int count, std::uint32_t alphaOr,
               std::uint32_t color) {
  withWriter(blend, color, [&](auto write) {
    if (alphaOr) {
      writeLoop<true>(write, rows, count, V::set32(alphaOr));
    } else {
      writeLoop<false>(write, rows, count, V::set32(0));
    }
  });
}

void copyRowsKernel(const RowSpan* rows, int count, std::uint32_t alphaOr, std::uint32_t color) {
  writeRows(false, rows, count, alphaOr, color);
}

void blendRowsKernel(const RowSpan* rows, int count, std::uint32_t alphaOr, std::uint32_t color) {
  writeRows(true, rows, count, alphaOr, color);
}

// A piece's planes along a row in registers.
struct PiecePlanes {
  explicit PiecePlanes(const AffinePiece& piece)
      : uOrigin(V::setf(piece.uOrigin)),
        uStep(V::setf(piece.uStep)),
        vOrigin(V::setf(piece.vOrigin)),
        vStep(V::setf(piece.vStep)),
        ref(V::setf(piece.ref)) {}

  V::F uOrigin, uStep, vOrigin, vStep, ref;
};

// A span goes a chunk at a time: sampled into a buffer (by samplers that
// place their reads, the whole chunk placed before any read), then
// written. Loops with short chains of dependent steps, whose registers
// the processor overlaps far better than those of one long loop.
constexpr int kAffineChunk = 128;

// With byte products, samplers that place their reads hand the writer the
// texels in even and odd lanes (texels holding the even ones), which
// spares it taking them apart again.
template <class Sampler, class Writer>
void affineLoop(Sampler sample, Writer write, const AffineSpan* spans, int count) {
  alignas(64) std::uint32_t texels[kAffineChunk];
  alignas(64) std::uint32_t odds[kAffineChunk];
  alignas(64) std::int32_t offsets[kAffineChunk];
  alignas(64) std::uint32_t across[kAffineChunk];
  alignas(64) std::uint32_t down[kAffineChunk];
  for (const AffineSpan* span = spans; span != spans + count; ++span) {
    if (span + kRowsAhead < spans + count) {
      askForRow(span[kRowsAhead].dst, span[kRowsAhead].count);
    }
    const PiecePlanes left(span->left);
    const PiecePlanes right(span->right);
    const V::R split = V::set32(static_cast<std::uint32_t>(span->split));
    V::R column = V::add32(V::set32(static_cast<std::uint32_t>(span->x)), V::lanes());
    for (int first = 0; first < span->count; first += kAffineChunk) {
      const int chunk = std::min(kAffineChunk, span->count - first);
      // Whole registers: the lanes past the span are sampled too (at
      // addressed coordinates) and never written.
      for (int i = 0; i < chunk; i += V::kPixels) {
        const V::F x = V::cvtf(column);
        const V::F l = V::subf(x, left.ref);
        const V::F r = V::subf(x, right.ref);
        const V::R inLeft = V::cmpgt32(split, column);
        const V::F u = V::selectf(inLeft, planeAt(left.uOrigin, left.uStep, l),
                                  planeAt(right.uOrigin, right.uStep, r));
        const V::F v = V::selectf(inLeft, planeAt(left.vOrigin, left.vStep, l),
                                  planeAt(right.vOrigin, right.vStep, r));
        if constexpr (PlacesReads<Sampler>) {
          sample.place(u, v, offsets + i, across + i, down + i);
        } else {
          V::store(texels + i, sample(u, v));
        }
        column = V::add32(column, V::set32(V::kPixels));
      }
      constexpr bool kSplit = PlacesReads<Sampler> && V::kByteProducts;
      if constexpr (kSplit) {
        for (int i = 0; i < chunk; i += V::kPixels) {
          V::R even, odd;
          sample.fetchSplit(offsets + i, across + i, down + i, even, odd);
          V::store(texels + i, even);
          V::store(odds + i, odd);
        }
      } else if constexpr (PlacesReads<Sampler>) {
        for (int i = 0; i < chunk; i += V::kPixels) {
          V::store(texels + i, sample.fetch(offsets + i, across + i, down + i));
        }
      }
      std::uint32_t* dst = span->dst + first;
      if constexpr (kSplit) {
        eachRegister(chunk, [&](int i, int n) {
          write.split(dst + i, V::load(texels + i), V::load(odds + i), n);
        });
      } else {
        eachRegister(chunk, [&](int i, int n) { write(dst + i, V::load(texels + i), n); });
      }
    }
  }
}

void affineRowsKernel(const AffineSetup& setup, const AffineSpan* spans, int count) {
  withSampler(setup.level, setup.linear, [&](auto sample) {
    withWriter(setup.blend, setup.color,
               [&](auto write) { affineLoop(sample, write, spans, count); });
  });
}

// Widening of pixels to red, green, blue, alpha floats; a run's last
// pixels go through a buffer of a whole register.
[[gnu::always_inline]] inline void storeRgba(V::R argb, int n, float* out) {
  if (n == V::kPixels) {
    V::rgbaFloats(argb, out);
    return;
  }
  alignas(64) float lanes[4 * V::kPixels];
  V::rgbaFloats(argb, lanes);
  std::memcpy(out, lanes, static_cast<std::size_t>(4 * n) * sizeof(float));
}

void wordsToRgbaKernel(const std::uint32_t* words, int count, float* rgba) {
  eachRegister(count, [&](int i, int n) { storeRgba(loadN(words + i, n), n, rgba + 4 * i); });
}

void trilinearRgbaKernel(const LevelView& upper, const LevelView& lower, bool linear,
                         const std::int32_t* weights, const float* u, const float* v, int count,
                         float* rgba) {
  withSampler(upper, linear, [&](auto first) {
    if (!weights) {  // the upper level alone, as blending by 0 leaves it
      eachRegister(count, [&](int i, int n) {
        storeRgba(first(loadfN(u + i, n), loadfN(v + i, n)), n, rgba + 4 * i);
      });
      return;
    }
    const V::R byte = V::set32(255);
    withSampler(lower, linear, [&](auto second) {
      eachRegister(count, [&](int i, int n) {
        const V::F pu = loadfN(u + i, n);
        const V::F pv = loadfN(v + i, n);
        const V::R w = V::and_(loadN(weights + i, n), byte);
        storeRgba(lerpPixels(first(pu, pv), second(pu, pv), w), n, rgba + 4 * i);
      });
    });
  });
}

// log2 of positive, finite, normal x: the exponent, and the logarithm of
// the mantissa (taken to [sqrt(1/2), sqrt(2))) by a short polynomial in it
// less one, fitted to it there: within 5e-5, a small part of the margin
// that choosing a level leaves (nearBoundary).
inline V::F log2Normal(V::F x) {
  const V::R bits = V::bitsOf(x);
  V::R exponent = V::sub32(V::srai32(bits, 23), V::set32(127));
  V::F m = V::floatsOf(V::or_(V::and_(bits, V::set32(0x007FFFFFu)), V::set32(0x3F800000u)));
  const V::R high = V::cmpgtf(m, V::setf(1.41421356f));
  exponent = V::sub32(exponent, high);  // the mask is -1: one more
  m = V::selectf(high, V::mulf(m, V::setf(0.5f)), m);
  const V::F f = V::subf(m, V::setf(1.0f));
  const V::F z = V::mulf(f, f);
  constexpr float kTerms[] = {1.6051346387e-1f, -2.6374287517e-1f, 3.3721135061e-1f};
  V::F p = V::setf(kTerms[0]);
  for (std::size_t k = 1; k < sizeof(kTerms) / sizeof(kTerms[0]); ++k) {
    p = V::addf(V::mulf(p, f), V::setf(kTerms[k]));
  }
  // ln(1 + f) = f - f^2 / 2 + f^3 p(f)
  const V::F ln = V::addf(f, V::subf(V::mulf(V::mulf(p, f), z), V::mulf(z, V::setf(0.5f))));
  return V::addf(V::cvtf(exponent), V::mulf(ln, V::setf(1.44269504089f)));
}

// lane ? a : b on integer lanes.
inline V::R select32(V::R mask, V::R a, V::R b) {
  return V::bitsOf(V::selectf(mask, V::floatsOf(a), V::floatsOf(b)));
}

// Footprint and level, in the scalar code's float operations.
struct LodRegisters {
  explicit LodRegisters(const LodSetup& s)
      : udx(V::setf(s.udx)),
        udy(V::setf(s.udy)),
        vdx(V::setf(s.vdx)),
        vdy(V::setf(s.vdy)),
        qdx(V::setf(s.qdx)),
        qdy(V::setf(s.qdy)),
        width(V::setf(s.width)),
        height(V::setf(s.height)),
        bias(V::setf(s.bias)),
        first(V::setf(static_cast<float>(s.firstLevel))),
        last(V::setf(static_cast<float>(s.lastLevel))),
        lastLevel(V::set32(static_cast<std::uint32_t>(s.lastLevel))),
        magnified(V::set32(static_cast<std::uint32_t>(s.firstLevel) << 8)),
        mip(s.mip) {}

  V::F udx, udy, vdx, vdy, qdx, qdy, width, height, bias, first, last;
  V::R lastLevel, magnified;
  MipMode mip;

  // The level of detail: exact where the footprint is zero, NaN or
  // infinite, else within the logarithm's error; `doubtful` marks lanes
  // whose footprint the polynomial does not take (below the normal floats).
  [[gnu::always_inline]] V::F lod(V::F u, V::F v, V::F w, V::R& doubtful) const {
    const V::F dudx = V::mulf(V::subf(udx, V::mulf(u, qdx)), w);
    const V::F dudy = V::mulf(V::subf(udy, V::mulf(u, qdy)), w);
    const V::F dvdx = V::mulf(V::subf(vdx, V::mulf(v, qdx)), w);
    const V::F dvdy = V::mulf(V::subf(vdy, V::mulf(v, qdy)), w);
    const V::F ux = V::mulf(dudx, width);
    const V::F vx = V::mulf(dvdx, height);
    const V::F uy = V::mulf(dudy, width);
    const V::F vy = V::mulf(dvdy, height);
    const V::F x = V::addf(V::mulf(ux, ux), V::mulf(vx, vx));
    const V::F y = V::addf(V::mulf(uy, uy), V::mulf(vy, vy));
    const V::F larger = V::maxf(y, x);  // x where either is NaN, as std::max(x, y)
    const V::R positive = V::cmpgtf(larger, V::setf(0.0f));
    const V::R infinite = V::cmpgtf(larger, V::setf(3.40282347e38f));
    const V::R finite = V::xor_(positive, infinite);  // and positive
    doubtful = V::and_(positive, V::cmpgtf(V::setf(1.17549435e-38f), larger));
    const V::F estimate = V::addf(V::mulf(V::setf(0.5f), log2Normal(larger)), bias);
    return V::selectf(finite, estimate, V::selectf(infinite, V::setf(64.0f), V::setf(-64.0f)));
  }

  // Sampler.cpp's lodCode of each lane.
  [[gnu::always_inline]] V::R code(V::F lod) const {
    const V::R shrinks = V::cmpgtf(lod, V::setf(0.0f));
    V::R chosen = magnified;
    if (mip == MipMode::Point) {
      const V::F nearest = V::addf(lod, V::setf(0.5f));
      chosen = V::slli32(V::cvtt(V::minf(V::maxf(nearest, first), last)), 8);
    } else if (mip == MipMode::Linear) {
      const V::F clamped = V::minf(V::maxf(lod, first), last);
      const V::R level = V::cvtt(clamped);
      V::R weight = V::cvtt(V::mulf(V::subf(clamped, V::cvtf(level)), V::setf(256.0f)));
      weight = V::and_(weight, V::cmpgt32(lastLevel, level));
      chosen = V::or_(V::slli32(level, 8), weight);
    }
    return select32(shrinks, V::or_(chosen, V::set32(kLodShrinks)), magnified);
  }
};

// Whether an estimated level of detail lies too near a boundary of the
// choice to be sure of: every boundary falls on a multiple of 1/256 (the
// weights' steps, the levels, the point filter's half levels and 0) in
// the range that choosing distinguishes. The estimate's error stays far
// below the margin.
inline V::R nearBoundary(V::F lod, V::F last) {
  constexpr float kMargin = 1.0f / 128.0f;
  const V::R inside =
      V::and_(V::cmpgtf(lod, V::setf(-1.0f)), V::cmpgtf(V::addf(last, V::setf(1.0f)), lod));
  // Shifted to positive so that truncation is the floor.
  const V::F steps = V::addf(V::mulf(lod, V::setf(256.0f)), V::setf(512.0f));
  const V::F part = V::subf(steps, V::cvtf(V::cvtt(steps)));
  const V::R near =
      V::or_(V::cmpgtf(V::setf(kMargin), part), V::cmpgtf(part, V::setf(1.0f - kMargin)));
  return V::and_(inside, near);
}

void perspectiveLodsKernel(const LodSetup& setup, const float* u, const float* v, const float* w,
                           int count, std::int32_t* codes) {
  const LodRegisters r(setup);
  eachRegister(count, [&](int i, int n) {
    V::R doubtful;
    const V::F lod = r.lod(loadfN(u + i, n), loadfN(v + i, n), loadfN(w + i, n), doubtful);
    const V::R unsure = V::or_(doubtful, nearBoundary(lod, r.last));
    storeN(codes + i,
           select32(unsure, V::set32(static_cast<std::uint32_t>(kLodUnsure)), r.code(lod)), n);
  });
}

// Every kernel returns through V::leave. The compiler zeroes the upper
// halves of the vector registers on the way out of most functions, but not
// out of those that take vector registers by value, as the fused loops
// take their samplers and writers, nor after calling one. A kernel ending
// in such a loop returned with the upper halves dirty, and every SSE
// instruction after it (libm's sines, the scalar float code of the
// renderer and the engine) ran several times slower until some other
// kernel happened to clean up: a frame of turned sprites only took a third
// longer.
template <auto kernel>
struct Clean;
template <class... Args, void (*kernel)(Args...)>
struct Clean<kernel> {
  static void call(Args... args) {
    kernel(args...);
    V::leave();
  }
};

const RasterKernels kKernels = {
    V::kName,
    Clean<gatherKernel>::call,
    Clean<bilinearKernel>::call,
    Clean<planeRowKernel>::call,
    Clean<perspectiveRowsKernel>::call,
    Clean<samplePointKernel>::call,
    Clean<sampleBilinearKernel>::call,
    Clean<lerpRowsKernel>::call,
    Clean<lerpColumnsKernel>::call,
    Clean<pickColumnsKernel>::call,
    Clean<modulateKernel>::call,
    Clean<copyRowsKernel>::call,
    Clean<blendRowsKernel>::call,
    Clean<affineRowsKernel>::call,
    Clean<perspectiveLodsKernel>::call,
    Clean<wordsToRgbaKernel>::call,
    Clean<trilinearRgbaKernel>::call,
};
