#pragma once
// How a render pass draws its next render: a ready list of objects or the
// scene graph's, sorted or not, with blending switched by transparency or
// not, and the eye point for the camera distances.

#include <vector>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class BaseObjekt;

struct RenderPassParams {
  RenderPassParams() = default;
  // A list (copied) when `list` is given; a view point when `point` is.
  RenderPassParams(const std::vector<BaseObjekt*>* list, const D3DXVECTOR3* point, bool sort,
                   bool boxes, bool blending)
      : useObjects(list != nullptr),
        sortObjects(sort),
        switchBlending(blending),
        drawBoxes(boxes),
        hasViewPoint(point != nullptr) {
    if (list) {
      objects = *list;
    }
    if (point) {
      viewPoint = *point;
    }
  }

  std::vector<BaseObjekt*> objects;
  bool useObjects = false;
  bool sortObjects = true;
  bool switchBlending = true;
  bool drawBoxes = false;  // kept for the debug drawing of boxes; nothing draws them yet
  D3DXVECTOR3 viewPoint{0.0f, 0.0f, 0.0f};
  bool hasViewPoint = false;
};

}  // namespace Zelvo
