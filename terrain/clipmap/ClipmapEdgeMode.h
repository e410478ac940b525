#pragma once
// How a clipmap terrain samples its height parameter. The parameter spans
// the map square [0, 1]²; the drawn ground goes on beyond it by the
// terrain's edge mode, while the queries always fold positions back into
// the square.

#include <cstdint>
#include <string>

namespace Zelvo {

class Parameter;

// Heights outside the map square:
//  EDGE_ZERO         0 ("RAND_TYP" absent or any unknown word);
//  EDGE_CLAMP        the nearest edge's ("CLAMP");
//  EDGE_WRAP         the square mirrored over and over ("WRAP");
//  EDGE_LINEAR_NULL  the nearest edge's times fu + fv, where each factor is
//                    1 inside and to the right of (or above) the square and
//                    climbs from 0 at its left (lower) edge by an eighth per
//                    map width, at most 1 ("LINEAR_NULL"); inside the
//                    square the height is thus doubled.
enum ClipmapEdgeMode : std::int32_t {
  EDGE_ZERO = 0,
  EDGE_CLAMP = 1,
  EDGE_WRAP = 2,
  EDGE_LINEAR_NULL = 3,
};

// Exact, case-sensitive keywords.
ClipmapEdgeMode clipmapEdgeModeFromKeyword(const std::wstring& keyword);

// The parameter at (u, v) folded into the square: left of 0 by whole map
// widths, right of 1 by the remainder, so 1.0 stays 1.0 and 1.25 reads
// 0.25. Without a parameter 0.
float sampleClipmapHeight(const Parameter* heights, float u, float v);

// The height the ground shows at (u, v) by the edge mode.
float edgeTreatedHeight(const Parameter* heights, ClipmapEdgeMode mode, float u, float v);

}  // namespace Zelvo
