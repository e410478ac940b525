#pragma once
// A batch of draws drawn together: while a DrawBatch lives, the device
// holds the draws made through it that share their states and targets,
// and draws them when the batch ends, band by band across all of them, the
// threads sharing the bands as one job (Rasterizer::hold). The pixels are
// those of drawing each at once. Sprites from many textures, a draw each,
// gain most: every band of the target stays in the cache for all the
// sprites that reach it.
//
// While it lives, its owner makes no call but SetTexture, sampler states
// and draws: nothing may read or write the targets or the textures
// (locks, clears, copies, presentation) before the held draws are drawn.

#include <platform/d3d9/D3D9.h>

namespace platform::d3d9 {

class Device;

class DrawBatch {
 public:
  // A device that is not ours draws as it always does.
  explicit DrawBatch(IDirect3DDevice9* device);
  ~DrawBatch();

  DrawBatch(const DrawBatch&) = delete;
  DrawBatch& operator=(const DrawBatch&) = delete;

 private:
  Device* device_;
};

}  // namespace platform::d3d9
