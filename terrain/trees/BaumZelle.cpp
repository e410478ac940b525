/*
 * Sorts trees into a fixed table of columns over a box, then keeps the columns that got trees and
 * boxes each around them. The trees' own extents, not the column borders, make the cell's box, so
 * neighbouring boxes may overlap.
 */
#include "terrain/trees/BaumZelle.h"

#include <array>
#include <optional>

namespace Zelvo {

namespace {

using CellEdges = std::array<float, BaumZelle::kColumns + 1>;

// The first column whose edges hold the value, bounds included.
std::optional<int> baumZelleColumn(const CellEdges& edges, float value) {
  for (int i = 0; i < BaumZelle::kColumns; ++i) {
    if (edges[i] <= value && value <= edges[i + 1]) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

AABB BaumZelle::treeBox(const BaumInstanz& tree) {
  // The size reaches out to both sides: position 10 and size 2 give 8 to 12.
  AABB box(tree.position - tree.size, tree.position - tree.size);
  box.addPoint(tree.position + tree.size);
  return box;
}

std::vector<std::unique_ptr<BaumZelle>> BaumZelle::sortIntoCells(std::vector<BaumInstanz>& trees,
                                                                 const AABB& box) {
  // The column edges as the cells' own boxes would have them.
  CellEdges xEdges;
  CellEdges zEdges;
  for (int i = 0; i <= kColumns; ++i) {
    const float relative = static_cast<float>(i) / static_cast<float>(kColumns);
    const D3DXVECTOR3 point = box.getPoint(D3DXVECTOR3(relative, 0.0f, relative));
    xEdges[i] = point.x;
    zEdges[i] = point.z;
  }
  std::array<std::unique_ptr<BaumZelle>, kColumns * kColumns> columns;
  // Taking the trees backwards reverses them within a cell, so a reader that walks a cell from
  // last to first meets them in their original order.
  for (auto tree = trees.rbegin(); tree != trees.rend(); ++tree) {
    const D3DXVECTOR3& p = tree->position;
    const std::optional<int> a = baumZelleColumn(xEdges, p.x);
    const std::optional<int> b = baumZelleColumn(zEdges, p.z);
    if (!a || !b || !(box.min.y <= p.y && p.y <= box.max.y)) {
      continue;
    }
    // Column 2 along x and 3 along z is entry 2 * 16 + 3 = 35.
    std::unique_ptr<BaumZelle>& cell = columns[static_cast<std::size_t>(*a * kColumns + *b)];
    if (!cell) {
      cell = std::make_unique<BaumZelle>();
    }
    cell->trees.push_back(*tree);
  }
  trees.clear();
  std::vector<std::unique_ptr<BaumZelle>> cells;
  for (std::unique_ptr<BaumZelle>& cell : columns) {
    if (!cell) {
      continue;
    }
    // A cell exists only once a tree is added, so front() is valid.
    cell->box = treeBox(cell->trees.front());
    for (const BaumInstanz& tree : cell->trees) {
      cell->box.merge(treeBox(tree));
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace Zelvo
