#pragma once
// How a level object is drawn in one render pass of the level: whether at
// all, with which colour key, and whether in its picking colour instead.
//
//   <RENDER_PARAM NAME="Schatten" COLORKEY="80000000" RENDER="1" TRID="0"/>

#include <cstdint>
#include <string>

namespace Zelvo {
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

struct TimeRenderParam {
  // Starts from the defaults; absent attributes keep them.
  static TimeRenderParam fromNode(const Zelvo::XMLNode& node);

  std::wstring name;                     // the render pass
  std::uint32_t colourKey = 0xFFFFFFFF;  // 0xAARRGGBB, multiplied into the drawn colour
  bool render = true;
  bool trid = false;  // drawn opaque in the colour of the object's running number
};

}  // namespace TimeManagement
