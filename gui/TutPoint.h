#pragma once
// A screen position a tutorial page points at or from: usually anchored to a
// GUI window found by name, optionally at a point inside it given as a
// fraction of its size, moved by a pixel offset, and with a size of its own.
// A page holds its pointers in pairs (TutPointPair): an arrow runs from the
// START pointer to the GOAL pointer, and the GOAL pointers tell the page
// where its own window must not go.
//
//   <START GUIWINDOW="H_Start" RELATIV="1 0.5" OFFSET="10"/>
//   <GOAL NAME="Ziel" OFFSET="100 50" USE_SIZE="1" SIZE="40 20" REDRAW="0"/>
//
// The position itself is worked out by the page (TutorialPage::
// getPointPosition), since it depends on the windows present when drawing.

#include <string>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <gui/TutorialContext.h>

namespace Zelvo {

class XMLNode;

class TutPoint : public NamedObject {
 public:
  // "NAME", "VORLAGE" (a point template of the context's tutorial manager, copied
  // first), "GUIWINDOW", "OFFSET", "RELATIV", "DRAWPFEIL", "REDRAW",
  // "USE_SIZE" and "SIZE". A pair of numbers may be written as one, which
  // then stands for both.
  TutPoint(const TutorialContext& context, const XMLNode& node);
  // Same name, every field copied.
  TutPoint(const TutPoint& other);
  TutPoint& operator=(const TutPoint&) = delete;

  // Every field of `other`; the name stays.
  void copyValues(const TutPoint& other);

  bool hasWindow = false;
  std::wstring windowName;
  // The game may overwrite the offset of a pointer it looked up; it counts
  // only while hasOffset is set.
  bool hasOffset = false;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  bool hasRelative = false;
  float relativeX = 0.0f;
  float relativeY = 0.0f;
  bool drawArrow = true;
  bool redraw = true;
  bool useSize = false;
  float sizeX = 0.0f;
  float sizeY = 0.0f;
};

// The two ends of one arrow; either may be null when its node was absent,
// and such a pair is passed over wherever both ends are needed.
class TutPointPair {
 public:
  // START and GOAL from the children of a "TUT_POINTS" node.
  TutPointPair(const TutorialContext& context, const XMLNode& node);
  // Copies of both pointers.
  TutPointPair(const TutPointPair& other);
  TutPointPair& operator=(const TutPointPair&) = delete;
  ~TutPointPair();

  bool isComplete() const { return start && goal; }

  Retained<TutPoint> start;
  Retained<TutPoint> goal;
};

}  // namespace Zelvo
