#pragma once
// Limits of the node-file reader (XMLNode::load).

namespace Zelvo {

// Elements nested deeper than this are refused: the load logs the element
// and fails, so that a hostile file cannot exhaust the stack. Real data
// files nest a handful of levels.
inline constexpr int kXMLMaxDepth = 256;

// Node files larger than this are refused before they are read: a player's
// "config.cfg" or a modder's file of hundreds of megabytes would take
// seconds and gigabytes to read. The largest data files are a few
// hundred kilobytes.
inline constexpr long long kXMLMaxFileBytes = 16ll << 20;

// Each element read is logged with what it holds, up to this many per load;
// after that one line says the rest go unlogged, so a large file cannot
// write a log many times its own size.
inline constexpr unsigned int kXMLMaxLoggedNodes = 1000;

}  // namespace Zelvo
