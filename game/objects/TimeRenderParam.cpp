/*
 * Fills one pass's draw settings from a node's attributes; the colour key takes its own path
 * because its digits are hexadecimal, so "80000000" becomes 0x80000000, half-opaque black.
 */
#include "game/objects/TimeRenderParam.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeRenderParam TimeRenderParam::fromNode(const Zelvo::XMLNode& node) {
  TimeRenderParam param;
  Zelvo::readAttribute(node, L"NAME", param.name);
  if (const Zelvo::XMLAttribute* key = node.getAttribute(L"COLORKEY")) {
    param.colourKey = key->getHex();
  }
  Zelvo::readAttribute(node, L"RENDER", param.render);
  Zelvo::readAttribute(node, L"TRID", param.trid);
  return param;
}

}  // namespace TimeManagement
