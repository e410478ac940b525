#pragma once
// A named placement of a level object (a keyframe it can jump or move to).

#include <string>

#include <graphics/BaseSprite.h>

namespace TimeManagement {

struct TimeLocation {
  Zelvo::BaseSprite::SpriteDrawRect rect;
  std::wstring name;
  // The keyframe is added to where the object stands when it is used.
  bool relativeToPrev = false;
};

}  // namespace TimeManagement
