#pragma once
// The vertex of the tree billboards: position, normal and texture
// coordinate (u, v and the number of its tree copy in the static buffer;
// the instanced draws read copy 0).

namespace Zelvo {

struct BaumVertex {
  float position[3];
  float normal[3];
  float texcoord[3];
};
static_assert(sizeof(BaumVertex) == 36, "the declaration reads 36 bytes a vertex");

}  // namespace Zelvo
