#pragma once
// What every level object's render receives for one render pass of a level
// view: the sprite renderer to draw with, a value the view passes through
// (the objects do not read it) and the name of the pass.

#include <string>

namespace Zelvo {
class BaseSprite;
}  // namespace Zelvo

namespace TimeManagement {

struct TimeRenderContext {
  Zelvo::BaseSprite& sprite;
  const void* value = nullptr;
  std::wstring passName;
};

}  // namespace TimeManagement
