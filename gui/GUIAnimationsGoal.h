#pragma once
// A named, complete target state of a window ("AN", "AUS", ...): rectangle,
// draw options and options, the speed of a blend towards it, and switches
// that say which of the three records the goal controls and how the
// textures change on the way.

#include <cstdint>
#include <string>

#include <gui/GUIDrawOptions.h>
#include <gui/GUIOptions.h>
#include <gui/GUIRect.h>

namespace Zelvo {

// The records a window shows at the moment. A blend keeps them for whatever
// neither goal controls, so a window dragged during a blend keeps its place.
struct GUILiveRecords {
  const GUIRect& rect;
  const GUIDrawOptions& drawOptions;
  const GUIOptions& options;
};

class GUIAnimationsGoal {
 public:
  // Texture modes: where the textures come from during a blend.
  enum TextureMode : std::int32_t {
    kStatic = 0,       // the window's current ones stay
    kStartGoal = 1,    // the start goal's, then the target's after half-way
    kStaticGoal = 2,   // the current ones, then the target's
    kStartStatic = 3,  // the start goal's, then the current ones
  };

  GUIAnimationsGoal() = default;
  GUIAnimationsGoal(const XMLNode& node, TextureManager& textures);

  // From the defaults: "NAME", the "INTERPOLATE_" switches, "SPEED",
  // "INTERPOLATE_TEXTURES" (texture mode, then background mode) and the
  // first "GUIRECT", "OPTIONS" and "DRAWOPTIONS" children; the draw
  // options take their textures from `textures`.
  void load(const XMLNode& node, TextureManager& textures);

  // The state between `start` (t = 0) and `target` (t = 1). `current` is the
  // goal the window was last put into; `live` what it shows now. Speed and
  // the three switches run the other way, from the target's at t = 0 to the
  // start's at t = 1, so a finished blend carries the start's switches.
  static GUIAnimationsGoal interpolate(const GUIAnimationsGoal& start,
                                       const GUIAnimationsGoal& target,
                                       const GUIAnimationsGoal& current, const GUILiveRecords& live,
                                       double t);

  GUIRect rect;
  GUIDrawOptions drawOptions;
  GUIOptions options;
  double speed = 1.0;  // blends per second
  bool interpolateRects = true;
  std::int32_t rectMode = GUIRect::kAllParts;
  bool interpolateDrawOptions = true;
  bool interpolateOptions = true;
  std::int32_t textureMode = kStatic;
  std::int32_t backgroundMode = kStatic;
  std::wstring name;
};

}  // namespace Zelvo
