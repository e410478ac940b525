#pragma once
// What the fuzz target of animation libraries (".ani") does with one input;
// the unit tests run the kept inputs through the same function.
//
// The input is read as an animation library. Its "ANIMATION_2D" elements
// (at most 8) are made by the program's library, as its load makes them,
// with their own textures on a null-backend device; the library itself is
// left unchanged, since it keeps its prototypes for the program's life.
// Each animation is cloned, and the clone played forwards and backwards at
// several speeds and positions (infinite and not-a-number ones too), its
// frames asked for, its state saved and read back, and, for the 360
// kind, turned through several angles.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimation360.h>
#include <graphics/Texture2DAnimationManager.h>

namespace fuzz {

inline void playAnimation(Zelvo::Texture2DAnimation& animation) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  animation.play();
  for (float speed : {12.0f, -3.0f, 0.0f, 1e30f, inf, NAN}) {
    animation.setSpeed(speed);
    for (double step : {0.0, 0.05, 1.0, 1e9}) {
      animation.update(step);
      if (!animation.getCurrentFrame()) {
        std::abort();  // never null, also without frames
      }
    }
    animation.toggleReverse();
  }
  for (float position : {-1.0f, 3.5f, 1e20f, -inf, NAN}) {
    animation.setPosition(position);
    animation.getCurrentFrameIndex();
    animation.getCurrentFrame();
  }
  animation.getFrame(0);
  animation.getFrame(animation.getFrameCount());
  animation.rewindToEnd();
  Zelvo::XMLNode state(L"STATE");
  animation.saveState(state);
  animation.rewind();
  animation.loadState(state);
  animation.stop();
  if (auto* turning = dynamic_cast<Zelvo::Texture2DAnimation360*>(&animation)) {
    for (float angle : {0.0f, 90.0f, -725.0f, 1e30f, inf, NAN}) {
      turning->setAngle(angle);
      turning->getCurrentSet();
      turning->getCurrentFrame();
    }
  }
}

inline void animationFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::Texture2DAnimationManager& library = *Zelvo::Texture2DAnimationManager::getInstance();
  int made = 0;
  for (const Zelvo::XMLNode& node : Zelvo::childrenNamed(root, L"ANIMATION_2D")) {
    if (made++ == 8) {
      break;
    }
    Zelvo::Texture2DAnimation* prototype = library.createAnimation(node);
    Zelvo::Texture2DAnimation* copy = prototype->clone();
    playAnimation(*copy);
    copy->release();
    prototype->release();
  }
}

}  // namespace fuzz
