#pragma once
// The fixed-function texture stages: each stage combines up to three
// arguments (the diffuse and specular colours, its texture, the result so
// far, the texture factor, a temporary register, its constant) with one
// operation for colour and one for alpha, in 8-bit integer arithmetic.
// Stages run in order until the first whose colour operation is DISABLE.
//
// Behaviours worth knowing:
//   - a stage whose texture is missing (or unreadable) reads opaque white,
//     so untextured geometry drawn with the default MODULATE shows its
//     vertex colour;
//   - ALPHAOP DISABLE on an active stage keeps the alpha so far;
//   - DOTPRODUCT3 puts its result into all four channels;
//   - the bump-mapping operations and PREMODULATE pass the colour so far
//     through unchanged (nothing here uses them).

#include <array>
#include <cstdint>

#include <platform/d3d9/sampling/Sampler.h>
#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {

struct StageArgument {
  std::uint8_t source = D3DTA_CURRENT;  // D3DTA_ selector
  bool complement = false;
  bool alphaReplicate = false;
};

struct Stage {
  DWORD colorOp = D3DTOP_DISABLE;
  DWORD alphaOp = D3DTOP_DISABLE;
  std::array<StageArgument, 3> colorArgs;  // arg0, arg1, arg2
  std::array<StageArgument, 3> alphaArgs;
  bool toTemp = false;  // RESULTARG is TEMP
  std::uint32_t constant = 0;
};

struct StageProgram {
  int count = 0;  // stages before the first disabled one
  std::array<Stage, kTextureStages> stages;
  std::uint32_t textureFactor = 0xFFFFFFFF;
  std::uint32_t texturesRead = 0;  // bit per stage whose texture some argument reads
  bool readsDiffuse = false;
  bool readsSpecular = false;

  bool readsTexture(int stage) const { return (texturesRead >> stage) & 1; }
};

StageProgram compileStages(const DeviceState& state);

// The common shapes of a one-stage program that the fast paths run
// directly: output = texture modulated by the diffuse colour, channel by
// channel, or the texture alone (modulated by white).
struct TextureTimesDiffuse {
  bool matches = false;
  bool modulateColor = false;  // RGB x diffuse RGB, else texture RGB
  bool modulateAlpha = false;  // A x diffuse A, else texture A

  // What the texture is modulated by for this diffuse colour: channels
  // the program leaves alone are white.
  std::uint32_t factor(std::uint32_t diffuse) const {
    return ((modulateColor ? diffuse : 0xFFFFFFFFu) & 0x00FFFFFFu) |
           ((modulateAlpha ? diffuse : 0xFFFFFFFFu) & 0xFF000000u);
  }
};

TextureTimesDiffuse matchTextureTimesDiffuse(const StageProgram& program);

// The inputs of one run of pixels; texture[s] is read only for stages the
// program samples.
struct StageInputs {
  const std::uint32_t* diffuse = nullptr;
  const std::uint32_t* specular = nullptr;
  std::array<const std::uint32_t*, kTextureStages> texture{};
};

// Runs the program over `count` (<= kSpanChunk) pixels.
void runStages(const StageProgram& program, const StageInputs& in, int count, std::uint32_t* out);

}  // namespace platform::d3d9
