#pragma once
// One control point of a spline: a position with a whole local frame, three
// free user values, a flag set and up to fifteen interpolators, each writing
// the float channels of its mask for the stretch from this point to the next.
//
// Channels 0..14 in field order: position x, y, z; direction; normal;
// binormal; user data.

#include <array>
#include <cstdint>

#include <platform/d3dx9/D3DXVector.h>
#include <terrain/splines/FlagSet.h>

namespace Zelvo {

class Spline;
class XMLNode;
struct SplineControlPoint;

// Evaluates `spline` at point parameter t; `param` is the slot's PARAM.
using SplineInterpolator = SplineControlPoint (*)(const Spline& spline, float t, float param);

enum class SplineInterpolType : std::int32_t {
  None = 0,
  Linear = 1,
  LinearPlus = 2,
  Catmull = 3,
  CatmullPlus = 4,
};

// Channel bits of an interpolator's mask: bit k stands for channel k.
namespace SplineChannel {
inline constexpr std::uint32_t PosX = 0x1;
inline constexpr std::uint32_t Position = 0x7;
inline constexpr std::uint32_t Direction = 0x38;
inline constexpr std::uint32_t Normal = 0x1C0;
inline constexpr std::uint32_t Binormal = 0xE00;
inline constexpr std::uint32_t UserData = 0x7000;
inline constexpr std::uint32_t All = 0x7FFF;
}  // namespace SplineChannel

struct SplineControlPoint {
  static constexpr int kSlots = 15;
  static constexpr int kChannels = 15;

  SplineControlPoint();

  // Overwrites what the node names, in the order POSITION, USERDATA, FLAG
  // (which replaces the flags as a whole) and the INTERPOL_TYPE slots.
  void load(const XMLNode& node);

  float channel(int k) const;
  void setChannel(int k, float value);

  // The normalised direction's binormal d x (0, 1, 0) and normal
  // binormal x d; `direction` keeps its length.
  void frameFromDirection();

  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 direction{0.0f, 0.0f, 1.0f};
  D3DXVECTOR3 normal{0.0f, 1.0f, 0.0f};
  D3DXVECTOR3 binormal{1.0f, 0.0f, 0.0f};
  D3DXVECTOR3 userData{1.0f, 1.0f, 1.0f};
  FlagSet flags;
  std::array<SplineInterpolator, kSlots> interpolators{};
  std::array<std::int32_t, kSlots> interpolTypes{};
  std::array<std::uint32_t, kSlots> channelMasks{};
  std::array<float, kSlots> interpolParams{};

 private:
  void loadInterpolator(int slot, const XMLNode& node);
};

}  // namespace Zelvo
