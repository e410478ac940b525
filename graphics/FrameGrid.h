#pragma once
// How one texture is cut into the frames of an animation: a grid of equal
// cells, read row by row from a first cell, as a "FRAME_PARAMS" element says.
//
//   <FRAMES TEXTUR="Explosion">
//     <FRAME_PARAMS ANZ_FRAMES="5" SPALTEN="2" RECT_START="0 0 64 32"/>
//   </FRAMES>
//
// gives the cells (0 0 64 32), (64 0 128 32), (0 32 64 64), (64 32 128 64),
// (0 64 64 96). "REVERSE" takes the cells from the last to the first.

#include <vector>

#include <graphics/AnimationFrame.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class XMLNode;

struct FrameGrid {
  // "ANZ_FRAMES", "SPALTEN", "REVERSE" and "RECT_START" of `params` (null:
  // none given). Values of "RECT_START" that are not given keep those of
  // `defaultStart`. Fewer than one column counts as one: the columns
  // divide the cell number.
  static FrameGrid read(const XMLNode* params, const RECT& defaultStart);

  // Counts above this are cut down to it, with a log line: far more frames
  // than any texture is cut into, and what memory allows.
  static constexpr int kMostFrames = 4096;

  // Appends `count` frames of `texture`, one per cell; none when `count`
  // is 0 or less.
  void cut(Texture2D* texture, std::vector<AnimationFrame>& out) const;

  int count = 1;
  int columns = 1;
  bool reverse = false;
  RECT start{0, 0, 0, 0};   // the first cell
  bool startGiven = false;  // "RECT_START" was there
};

}  // namespace Zelvo
