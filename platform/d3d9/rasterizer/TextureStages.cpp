/*
 * Turns Direct3D texture stage states into a compact program once, then runs that program over
 * runs of pixels held as packed 32-bit colours. Compilation also records which textures and vertex
 * colours the result depends on, and a one-stage program can be matched against the simple texture
 * shapes. At run time each stage resolves its arguments to arrays of pixels, computes colour and
 * alpha into separate buffers and merges them into the result so far or the temporary register.
 * The output array doubles as the result so far, so each stage reads what earlier ones left there.
 */
#include "platform/d3d9/rasterizer/TextureStages.h"

#include <algorithm>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace platform::d3d9 {
namespace {

// Splits the packed state into its selector and two modifier flags. For example 0x12 is selector 2
// (TEXTURE) with the complement bit, giving source 2, complement true, alphaReplicate false.
StageArgument argumentOf(DWORD value) {
  return {static_cast<std::uint8_t>(value & D3DTA_SELECTMASK), (value & D3DTA_COMPLEMENT) != 0,
          (value & D3DTA_ALPHAREPLICATE) != 0};
}

// Which of arg0, arg1, arg2 an operation reads.
std::array<bool, 3> argumentsRead(DWORD op) {
  switch (op) {
    case D3DTOP_SELECTARG1:
      return {false, true, false};
    case D3DTOP_SELECTARG2:
      return {false, false, true};
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
      return {true, true, true};
    // These take nothing from their arguments: applyOp's default case copies the result so far,
    // which readsCurrentImplicitly reports instead.
    case D3DTOP_PREMODULATE:
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
      return {false, false, false};
    default:
      return {false, true, true};
  }
}

// Operations for which applyOp reads alphas.current whatever their arguments say. This list has to
// follow applyOp, or compileStages could miss that a stage depends on the diffuse colour.
bool readsCurrentImplicitly(DWORD op) {
  return op == D3DTOP_BLENDCURRENTALPHA || op == D3DTOP_PREMODULATE || op == D3DTOP_BUMPENVMAP ||
         op == D3DTOP_BUMPENVMAPLUMINANCE;
}

// Operations that blend by the texture's alpha even when no argument selects the texture.
// compileStages uses this to mark the texture as read, and runStages to supply white where there
// is none.
bool readsTextureImplicitly(DWORD op) {
  return op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM;
}

// What the stage reads, as D3DTA_ selector bits.
unsigned sourcesRead(const Stage& stage) {
  unsigned sources = 0;
  const auto add = [&](DWORD op, const std::array<StageArgument, 3>& args) {
    const auto used = argumentsRead(op);
    for (int k = 0; k < 3; ++k) {
      if (used[k]) {
        // One bit per selector: TEXTURE is 2, so it sets 4. The selector mask keeps sources below
        // 16, so the shift stays in range.
        sources |= 1u << args[k].source;
      }
    }
    if (readsCurrentImplicitly(op)) {
      sources |= 1u << D3DTA_CURRENT;
    }
    if (readsTextureImplicitly(op)) {
      sources |= 1u << D3DTA_TEXTURE;
    }
    if (op == D3DTOP_BLENDDIFFUSEALPHA) {
      sources |= 1u << D3DTA_DIFFUSE;
    }
  };
  add(stage.colorOp, stage.colorArgs);
  if (stage.alphaOp == D3DTOP_DISABLE) {
    sources |= 1u << D3DTA_CURRENT;  // the alpha so far is kept
  } else {
    // Counted even beside a DOTPRODUCT3 colour operation, where runStages skips the alpha
    // operation, so the set may name more than is read but not less.
    add(stage.alphaOp, stage.alphaArgs);
  }
  return sources;
}

// True only for an unmodified argument: a complemented or alpha-replicated texture no longer
// equals the texel, so it can't count as a plain shape.
bool plain(const StageArgument& a, std::uint8_t source) {
  return a.source == source && !a.complement && !a.alphaReplicate;
}

// Whether an operation with its arguments is "texture" (false) or
// "texture x diffuse" (true); nullopt-like -1 for anything else.
int textureShape(DWORD op, const std::array<StageArgument, 3>& args) {
  // CURRENT counts as diffuse because the only caller passes stage 0, where the result so far is
  // still the diffuse colour. For a later stage this would not hold.
  const auto isDiffuse = [](const StageArgument& a) {
    return plain(a, D3DTA_DIFFUSE) || plain(a, D3DTA_CURRENT);
  };
  if (op == D3DTOP_SELECTARG1 && plain(args[1], D3DTA_TEXTURE)) {
    return 0;
  }
  if (op == D3DTOP_SELECTARG2 && plain(args[2], D3DTA_TEXTURE)) {
    return 0;
  }
  // The product is the same in either order, so both are accepted. Texture times texture falls
  // through to -1.
  if (op == D3DTOP_MODULATE && ((plain(args[1], D3DTA_TEXTURE) && isDiffuse(args[2])) ||
                                (plain(args[2], D3DTA_TEXTURE) && isDiffuse(args[1])))) {
    return 1;
  }
  return -1;
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Room for every argument of both operations of a stage, each possibly a
// constant filled in and then modified.
struct Scratch {
  // A stage needs at most 12 buffers: two operations of three arguments, each filled and then
  // modified. The white texture buffer goes with an operation of only two arguments, so it doesn't
  // raise that limit. next() checks no bound, so more arguments or modifiers need more room here.
  std::uint32_t words[16][kSpanChunk];
  int used = 0;
  std::uint32_t* next() { return words[used++]; }
};

std::uint32_t* fill(Scratch& scratch, std::uint32_t value, int count) {
  std::uint32_t* out = scratch.next();
  std::fill(out, out + count, value);
  return out;
}

// The arrays a stage's arguments may point to. current is the output array itself, so it holds the
// previous stages' result until the stage writes its own.
struct Registers {
  const StageInputs& in;
  const std::uint32_t* current;
  const std::uint32_t* temp;
};

// Returns the pixels an argument stands for: the register or input array itself when unmodified,
// otherwise a scratch copy. Callers must only read through the pointer, which lasts no longer than
// the stage's Scratch.
const std::uint32_t* resolve(const StageArgument& arg, const StageProgram& program, int stage,
                             const Registers& regs, int count, Scratch& scratch) {
  // CURRENT has no case of its own; it and selectors not listed below keep this default.
  const std::uint32_t* source = regs.current;
  switch (arg.source) {
    case D3DTA_DIFFUSE:
      source = regs.in.diffuse;
      break;
    case D3DTA_TEXTURE:
      source = regs.in.texture[static_cast<std::size_t>(stage)];
      break;
    case D3DTA_TFACTOR:
      source = fill(scratch, program.textureFactor, count);
      break;
    case D3DTA_SPECULAR:
      source = regs.in.specular;
      break;
    case D3DTA_TEMP:
      source = regs.temp;
      break;
    case D3DTA_CONSTANT:
      source = fill(scratch, program.stages[static_cast<std::size_t>(stage)].constant, count);
      break;
    default:
      break;
  }
  if (!source) {
    // An absent specular colour reads as zero so that adding it changes nothing, while an absent
    // texture reads as opaque white so that modulating by it changes nothing.
    source = fill(scratch, arg.source == D3DTA_SPECULAR ? 0u : kWhite, count);
  }
  if (!arg.complement && !arg.alphaReplicate) {
    return source;
  }
  // Modifiers write to a fresh buffer because the source may be shared with other arguments or
  // stages. With both set, 0x40FFFFFF becomes 0xBF000000, and its alpha 0xBF is then copied to
  // every channel: 0xBFBFBFBF.
  std::uint32_t* out = scratch.next();
  for (int i = 0; i < count; ++i) {
    std::uint32_t v = source[i];
    if (arg.complement) {
      v = ~v;
    }
    if (arg.alphaReplicate) {
      v = (v >> 24) * 0x01010101u;
    }
    out[i] = v;
  }
  return out;
}

// Per-pixel alphas some operations blend by.
struct BlendAlphas {
  const std::uint32_t* diffuse;
  const std::uint32_t* texture;
  const std::uint32_t* current;
  std::uint32_t factor;
};

template <class F>
void perPixel(int count, std::uint32_t* out, F f) {
  for (int i = 0; i < count; ++i) {
    out[i] = f(i);
  }
}

template <class F>
void channels(const std::uint32_t* x, const std::uint32_t* y, int count, std::uint32_t* out, F f) {
  perPixel(count, out, [&](int i) { return perChannel(x[i], y[i], f); });
}

std::uint32_t clampByte(int v) {
  return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
}

// Weights x by alpha and y by the remainder. The weights add up to 255, so a channel's sum is at
// most 65025 and the result needs no clamp.
std::uint32_t blendBy(std::uint32_t x, std::uint32_t y, std::uint32_t alpha) {
  return perChannel(x, y, [alpha](std::uint32_t a, std::uint32_t b) {
    return div255(a * alpha + b * (255 - alpha));
  });
}

// Maps each colour byte c to 2c - 255, a signed value from -255 to 255, and sums the three
// products; alpha takes no part. Negative sums give 0 and large ones saturate: white with white
// sums to 195075, which is 765 after division and is cut to 255.
std::uint32_t dot3(std::uint32_t x, std::uint32_t y) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    sum += (2 * static_cast<int>(channel(x, shift)) - 255) *
           (2 * static_cast<int>(channel(y, shift)) - 255);
  }
  const std::uint32_t v =
      sum <= 0 ? 0 : std::min<std::uint32_t>(255, (static_cast<std::uint32_t>(sum) + 127) / 255);
  return v * 0x01010101u;
}

void applyOp(DWORD op, const std::uint32_t* a0, const std::uint32_t* a1, const std::uint32_t* a2,
             const BlendAlphas& alphas, int count, std::uint32_t* out) {
  using U = std::uint32_t;
  switch (op) {
    case D3DTOP_SELECTARG1:
      return perPixel(count, out, [&](int i) { return a1[i]; });
    case D3DTOP_SELECTARG2:
      return perPixel(count, out, [&](int i) { return a2[i]; });
    case D3DTOP_MODULATE:
      return rasterKernels().modulate(a1, a2, count, out);
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X: {
      // The scale is applied before the division so rounding happens once: 100 x 100 at 4X gives
      // 40127 / 255 = 157, where scaling the rounded product 39 would give 156.
      const U scale = op == D3DTOP_MODULATE2X ? 2 : 4;
      return channels(a1, a2, count, out,
                      [scale](U x, U y) { return std::min<U>(255, (scale * x * y + 127) / 255); });
    }
    case D3DTOP_ADD:
      return channels(a1, a2, count, out, [](U x, U y) { return std::min<U>(255, x + y); });
    case D3DTOP_ADDSIGNED:
      // 128 acts as zero: 200 and 100 give 172. The sum becomes signed before the subtraction, so
      // small inputs go negative and clamp to 0 rather than wrapping.
      return channels(a1, a2, count, out,
                      [](U x, U y) { return clampByte(static_cast<int>(x + y) - 128); });
    case D3DTOP_ADDSIGNED2X:
      return channels(a1, a2, count, out,
                      [](U x, U y) { return clampByte(2 * (static_cast<int>(x + y) - 128)); });
    case D3DTOP_SUBTRACT:
      return channels(a1, a2, count, out, [](U x, U y) { return x > y ? x - y : 0; });
    case D3DTOP_ADDSMOOTH:
      // No clamp is needed: the added part is a fraction of 255 - x, the room left above x.
      return channels(a1, a2, count, out, [](U x, U y) { return x + mul255(255 - x, y); });
    case D3DTOP_BLENDDIFFUSEALPHA:
      return perPixel(count, out,
                      [&](int i) { return blendBy(a1[i], a2[i], alphaOf(alphas.diffuse[i])); });
    case D3DTOP_BLENDTEXTUREALPHA:
      return perPixel(count, out,
                      [&](int i) { return blendBy(a1[i], a2[i], alphaOf(alphas.texture[i])); });
    case D3DTOP_BLENDFACTORALPHA:
      return perPixel(count, out,
                      [&](int i) { return blendBy(a1[i], a2[i], alphaOf(alphas.factor)); });
    case D3DTOP_BLENDCURRENTALPHA:
      return perPixel(count, out,
                      [&](int i) { return blendBy(a1[i], a2[i], alphaOf(alphas.current[i])); });
    // The first argument is taken as already multiplied by its alpha, so only the second is
    // scaled, by the inverse of the texture's alpha. The sum can pass 255 and is clamped.
    case D3DTOP_BLENDTEXTUREALPHAPM:
      return perPixel(count, out, [&](int i) {
        const U inverse = 255 - alphaOf(alphas.texture[i]);
        return perChannel(a1[i], a2[i],
                          [inverse](U x, U y) { return std::min<U>(255, x + mul255(y, inverse)); });
      });
    // In this and the next three operations the alpha comes from the first argument, not from a
    // register. All four channels are computed, and runStages keeps only the colour or the alpha
    // part.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      return perPixel(count, out, [&](int i) {
        const U alpha = alphaOf(a1[i]);
        return perChannel(a1[i], a2[i],
                          [alpha](U x, U y) { return std::min<U>(255, x + mul255(alpha, y)); });
      });
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      return perPixel(count, out, [&](int i) {
        const U alpha = alphaOf(a1[i]);
        return perChannel(a1[i], a2[i],
                          [alpha](U x, U y) { return std::min<U>(255, mul255(x, y) + alpha); });
      });
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      return perPixel(count, out, [&](int i) {
        const U inverse = 255 - alphaOf(a1[i]);
        return perChannel(a1[i], a2[i],
                          [inverse](U x, U y) { return std::min<U>(255, x + mul255(inverse, y)); });
      });
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      return perPixel(count, out, [&](int i) {
        const U alpha = alphaOf(a1[i]);
        return perChannel(a1[i], a2[i], [alpha](U x, U y) {
          return std::min<U>(255, mul255(255 - x, y) + alpha);
        });
      });
    case D3DTOP_DOTPRODUCT3:
      return perPixel(count, out, [&](int i) { return dot3(a1[i], a2[i]); });
    case D3DTOP_MULTIPLYADD:
      return perPixel(count, out, [&](int i) {
        // The product is reduced to 8 bits before arg0 is added, and the sum saturates.
        return perChannel(a0[i], modulateArgb(a1[i], a2[i]),
                          [](U x, U y) { return std::min<U>(255, x + y); });
      });
    case D3DTOP_LERP:
      return perPixel(count, out, [&](int i) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // Each channel has its own weight, taken from the same channel of arg0. With weight 64,
          // 200 and 100 give (12800 + 19100) / 255 = 125.
          const U f = channel(a0[i], shift);
          v |= div255(f * channel(a1[i], shift) + (255 - f) * channel(a2[i], shift)) << shift;
        }
        return v;
      });
    default:
      // PREMODULATE and the bump-mapping operations: the colour so far.
      return perPixel(count, out, [&](int i) { return alphas.current[i]; });
  }
}

}  // namespace

StageProgram compileStages(const DeviceState& state) {
  StageProgram program;
  program.textureFactor = state.renderStates[D3DRS_TEXTUREFACTOR];
  // True while the result so far still holds some of the diffuse colour, so that a stage reading
  // CURRENT is known to need diffuse too.
  bool currentIsDiffuse = true;
  for (UINT s = 0; s < kTextureStages; ++s) {
    const auto& states = state.stageStates[s];
    // An operation of 0 ends the program just as DISABLE does; a 0 alpha operation below likewise
    // becomes DISABLE.
    if (states[D3DTSS_COLOROP] == D3DTOP_DISABLE || states[D3DTSS_COLOROP] == 0) {
      break;
    }
    Stage& stage = program.stages[s];
    stage.colorOp = states[D3DTSS_COLOROP];
    stage.alphaOp = states[D3DTSS_ALPHAOP] == 0 ? D3DTOP_DISABLE : states[D3DTSS_ALPHAOP];
    stage.colorArgs = {argumentOf(states[D3DTSS_COLORARG0]), argumentOf(states[D3DTSS_COLORARG1]),
                       argumentOf(states[D3DTSS_COLORARG2])};
    stage.alphaArgs = {argumentOf(states[D3DTSS_ALPHAARG0]), argumentOf(states[D3DTSS_ALPHAARG1]),
                       argumentOf(states[D3DTSS_ALPHAARG2])};
    stage.toTemp = (states[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
    stage.constant = states[D3DTSS_CONSTANT];
    const unsigned sources = sourcesRead(stage);
    if (sources & (1u << D3DTA_TEXTURE)) {
      program.texturesRead |= 1u << s;
    }
    program.readsSpecular |= (sources & (1u << D3DTA_SPECULAR)) != 0;
    program.readsDiffuse |= (sources & (1u << D3DTA_DIFFUSE)) != 0 ||
                            (currentIsDiffuse && (sources & (1u << D3DTA_CURRENT)) != 0);
    // A stage writing to TEMP leaves the result so far alone, and one with alpha disabled keeps
    // its alpha, so in both cases diffuse may still show through.
    if (!stage.toTemp && stage.alphaOp != D3DTOP_DISABLE) {
      currentIsDiffuse = false;
    }
    ++program.count;
  }
  // Whatever diffuse survives the last stage reaches the output. With no stages at all the output
  // is the diffuse colour itself.
  program.readsDiffuse |= currentIsDiffuse;
  return program;
}

TextureTimesDiffuse matchTextureTimesDiffuse(const StageProgram& program) {
  TextureTimesDiffuse match;
  if (program.count != 1 || program.stages[0].toTemp) {
    return match;
  }
  const Stage& stage = program.stages[0];
  const int color = textureShape(stage.colorOp, stage.colorArgs);
  // A disabled alpha operation has no shape here and yields -1, so such a stage is left to
  // runStages.
  const int alpha = textureShape(stage.alphaOp, stage.alphaArgs);
  if (color < 0 || alpha < 0) {
    return match;
  }
  match.matches = true;
  match.modulateColor = color == 1;
  match.modulateAlpha = alpha == 1;
  return match;
}

// out must not overlap the input arrays: it is rewritten by the stages while later ones still read
// the inputs. The local buffers hold kSpanChunk pixels, so count may not exceed that.
void runStages(const StageProgram& program, const StageInputs& in, int count, std::uint32_t* out) {
  std::uint32_t white[kSpanChunk];
  const std::uint32_t* diffuse = in.diffuse;
  if (!diffuse) {
    std::fill(white, white + count, kWhite);
    diffuse = white;
  }
  // Loads the result so far with diffuse before the first stage, which is what CURRENT means
  // there.
  std::copy(diffuse, diffuse + count, out);
  if (program.count == 0) {
    return;
  }
  StageInputs inputs = in;
  inputs.diffuse = diffuse;
  std::uint32_t temp[kSpanChunk] = {};
  // Colour and alpha are held apart until both are done, since the alpha operation must still see
  // the registers as they were before this stage.
  std::uint32_t color[kSpanChunk];
  std::uint32_t alpha[kSpanChunk];
  for (int s = 0; s < program.count; ++s) {
    const Stage& stage = program.stages[static_cast<std::size_t>(s)];
    Scratch scratch;
    const Registers regs{inputs, out, temp};
    const auto args = [&](const std::array<StageArgument, 3>& a, DWORD op,
                          std::array<const std::uint32_t*, 3>& resolved) {
      const auto used = argumentsRead(op);
      for (int k = 0; k < 3; ++k) {
        // Arguments the operation ignores stay null and cost no scratch buffer.
        resolved[static_cast<std::size_t>(k)] =
            used[static_cast<std::size_t>(k)]
                ? resolve(a[static_cast<std::size_t>(k)], program, s, regs, count, scratch)
                : nullptr;
      }
    };
    const std::uint32_t* texture = inputs.texture[static_cast<std::size_t>(s)];
    // Only the blend alpha needs this; a texture named as an argument gets its white in resolve.
    if (!texture &&
        (readsTextureImplicitly(stage.colorOp) || readsTextureImplicitly(stage.alphaOp))) {
      texture = fill(scratch, kWhite, count);
    }
    const BlendAlphas alphas{diffuse, texture, out, program.textureFactor};
    std::array<const std::uint32_t*, 3> colorArgs{};
    args(stage.colorArgs, stage.colorOp, colorArgs);
    applyOp(stage.colorOp, colorArgs[0], colorArgs[1], colorArgs[2], alphas, count, color);
    const bool dot = stage.colorOp == D3DTOP_DOTPRODUCT3;
    if (!dot && stage.alphaOp != D3DTOP_DISABLE) {
      std::array<const std::uint32_t*, 3> alphaArgs{};
      args(stage.alphaArgs, stage.alphaOp, alphaArgs);
      applyOp(stage.alphaOp, alphaArgs[0], alphaArgs[1], alphaArgs[2], alphas, count, alpha);
    } else {
      // After DOTPRODUCT3 the alpha is the dot product itself; otherwise it is carried over from
      // the result so far, even when the stage writes to TEMP.
      std::copy(dot ? color : out, (dot ? color : out) + count, alpha);
    }
    std::uint32_t* target = stage.toTemp ? temp : out;
    for (int i = 0; i < count; ++i) {
      // Takes the top byte from the alpha result and the lower three from the colour result,
      // overwriting the chosen register only now that nothing in this stage reads it any more.
      target[i] = (alpha[i] & 0xFF000000u) | (color[i] & 0x00FFFFFFu);
    }
  }
}

}  // namespace platform::d3d9
