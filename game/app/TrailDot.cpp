/*
 * Simulates and draws one short-lived dot. The constructor rolls its random values and builds two
 * timelines, one for size and one for colour, from the same two durations. Each update moves the
 * dot and advances both timelines, and its result tells the owner when the size timeline has run
 * out; draw only reads the current values.
 */
#include "game/app/TrailDot.h"

#include <numbers>

#include <graphics/BaseSprite.h>
#include <graphics/D3DInterface.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

// A draw in [0, 1].
float unit() {
  return static_cast<float>(platform::crt::rand()) / static_cast<float>(platform::crt::kRandMax);
}

// The dots are laid out for a screen 1024 pixels wide.
constexpr float kLayoutWidth = 1024.0f;
// Added to the downward speed per second, in position units.
constexpr float kGravity = 9.0f;

// Clamps first, because the random colour shift can push a channel below 0 or above 1.
std::uint8_t channelByte(float channel) {
  if (channel >= 1.0f) {
    return 255;
  }
  if (channel <= 0.0f) {
    return 0;
  }
  return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
}

D3DCOLOR pack(const D3DXCOLOR& colour) {
  return (static_cast<D3DCOLOR>(channelByte(colour.a)) << 24) |
         (static_cast<D3DCOLOR>(channelByte(colour.r)) << 16) |
         (static_cast<D3DCOLOR>(channelByte(colour.g)) << 8) | channelByte(colour.b);
}

const D3DXVECTOR2 kNoSize(0.0f, 0.0f);

}  // namespace

// The timelines start as zero-length placeholders, since their real durations are only rolled in
// the body.
TrailDot::TrailDot(const D3DXVECTOR2& position, const D3DXVECTOR2& velocity,
                   const D3DXCOLOR& colour)
    : position_(position),
      velocity_(velocity),
      acceleration_(0.0f, kGravity),
      scale_(kNoSize, kNoSize, 0.0f),
      colour_(colour, colour, 0.0f) {
  D3DXCOLOR shifted = colour;
  // Each channel moves by at most 0.1 either way. The draws stand in separate statements, which
  // fixes their order.
  shifted.r += unit() * 0.2f - 0.1f;
  shifted.g += unit() * 0.2f - 0.1f;
  shifted.b += unit() * 0.2f - 0.1f;
  const float growing = unit() * 0.4f + 0.1f;
  const float shrinking = unit() * 0.5f + 0.5f;
  const float screenWidth =
      static_cast<float>(Zelvo::D3DInterface::getInstance()->getScreenWidth());
  // At a width of 1024 the scale lies between 0.75 and 1.25, at 2048 between 1.5 and 2; the random
  // part does not grow with the screen.
  const float size = 0.75f * (screenWidth / kLayoutWidth) + unit() * 0.5f;

  scale_ = Zelvo::MultiInterpolation<D3DXVECTOR2, float>(kNoSize, D3DXVECTOR2(size, size), growing);
  scale_.addKey(kNoSize, shrinking, true);
  // Same tint with no alpha, so the dot fades without changing its hue.
  D3DXCOLOR clear = shifted;
  clear.a = 0.0f;
  D3DXCOLOR shown = shifted;
  shown.a = colour.a;
  colour_ = Zelvo::MultiInterpolation<D3DXCOLOR, float>(clear, shown, growing);
  colour_.addKey(clear, shrinking, true);

  // Up to a quarter turn per second in either direction.
  rotationSpeed_ = unit() * std::numbers::pi_v<float> - std::numbers::pi_v<float> / 2.0f;
  scale_.enabled = true;
  colour_.enabled = true;
}

bool TrailDot::update(float dt) {
  // Velocity changes before position, so the new speed already counts in this step.
  velocity_ += acceleration_ * dt;
  position_ += velocity_ * dt;
  rotation_ += rotationSpeed_ * dt;
  if (colour_.enabled) {
    colour_.update(dt * colour_.speed);
  }
  if (scale_.enabled) {
    scale_.update(dt * scale_.speed);
  }
  return scale_.time < scale_.total;
}

void TrailDot::draw(Zelvo::BaseSprite& sprite, Zelvo::Texture2D* texture) const {
  const D3DXVECTOR2 scale = scale_.inner.current;
  sprite.draw2D(texture, nullptr, &scale, nullptr, rotation_, &position_,
                pack(colour_.inner.current));
}

}  // namespace TimeManagement
