#pragma once
// One frame of a frame animation: a rectangle of a texture. The frame holds
// one reference on its texture for as long as it lives, so a texture stays
// while any animation, clone or frame set still shows it, whoever loaded it.

#include <core/Retained.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class Texture2D;

class AnimationFrame {
 public:
  // No texture and the empty rectangle: what an animation without a frame
  // shows.
  AnimationFrame() = default;
  // Takes a reference on `texture` (null is allowed).
  AnimationFrame(Texture2D* texture, const RECT& rect);
  AnimationFrame(const AnimationFrame& other);
  AnimationFrame(AnimationFrame&& other) noexcept;
  AnimationFrame& operator=(const AnimationFrame& other);
  AnimationFrame& operator=(AnimationFrame&& other) noexcept;
  ~AnimationFrame();

  Retained<Texture2D> texture;
  RECT rect{0, 0, 0, 0};  // texels; right and bottom exclusive
};

}  // namespace Zelvo
