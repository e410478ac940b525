#include "graphics/AnimationFrame.h"

#include <utility>

#include <graphics/Texture2D.h>

namespace Zelvo {

AnimationFrame::AnimationFrame(Texture2D* texture, const RECT& rect)
    : texture(texture), rect(rect) {
  if (texture) {
    texture->retain();
  }
}

AnimationFrame::AnimationFrame(const AnimationFrame& other)
    : AnimationFrame(other.texture, other.rect) {}

AnimationFrame::AnimationFrame(AnimationFrame&& other) noexcept
    : texture(std::exchange(other.texture, nullptr)), rect(other.rect) {}

AnimationFrame& AnimationFrame::operator=(const AnimationFrame& other) {
  AnimationFrame copy(other);
  return *this = std::move(copy);
}

AnimationFrame& AnimationFrame::operator=(AnimationFrame&& other) noexcept {
  if (this != &other) {
    if (texture) {
      texture->release();
    }
    texture = std::exchange(other.texture, nullptr);
    rect = other.rect;
  }
  return *this;
}

AnimationFrame::~AnimationFrame() {
  if (texture) {
    texture->release();
  }
}

}  // namespace Zelvo
