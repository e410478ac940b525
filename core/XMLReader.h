#pragma once
// Limits of the node-file reader (XMLNode::load).

namespace Zelvo {

// Elements nested deeper than this are refused: the load logs the element
// and fails, so that a hostile file cannot exhaust the stack. Real data
// files nest a handful of levels.
inline constexpr int kXMLMaxDepth = 256;

}  // namespace Zelvo
