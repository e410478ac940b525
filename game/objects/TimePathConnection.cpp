/*
 * Fills the three names from the node's attributes; the part and vertex pointers keep their null
 * defaults here.
 */
#include "game/objects/TimePathConnection.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimePathConnection::TimePathConnection(const Zelvo::XMLNode& node) {
  Zelvo::readAttribute(node, L"V1", v1);
  Zelvo::readAttribute(node, L"V2", v2);
  Zelvo::readAttribute(node, L"PATH", partName);
}

}  // namespace TimeManagement
