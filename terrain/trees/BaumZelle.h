#pragma once
// A cell of a tree object: the trees standing in one of 16 x 16 columns of
// the object's box, and the box around them, which the culling and the
// far-distance test work on instead of every tree. `near` is what the last
// far-distance test said of the cell.

#include <memory>
#include <vector>

#include <core/AABB.h>
#include <terrain/trees/BaumInstanz.h>

namespace Zelvo {

struct BaumZelle {
  static constexpr int kColumns = 16;  // along x, and as many along z

  // The box from position - size to position + size of one tree.
  static AABB treeBox(const BaumInstanz& tree);

  // Moves the trees into the columns of `box` (x and z split into kColumns
  // each, the full height): a tree on a border goes to the column with the
  // smaller x index, then the smaller z index; trees are taken from the
  // last to the first. Answers the columns that received trees, in the
  // order x index, then z index, each boxed around its trees. A tree in no
  // column (outside the box, or not a number) is dropped. `trees` is left
  // empty.
  static std::vector<std::unique_ptr<BaumZelle>> sortIntoCells(std::vector<BaumInstanz>& trees,
                                                               const AABB& box);

  AABB box;
  std::vector<BaumInstanz> trees;
  bool near = true;
};

}  // namespace Zelvo
