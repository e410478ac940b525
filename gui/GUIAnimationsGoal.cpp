/*
 * Reads an animation goal from its definition and computes the state between two goals. A goal
 * holds a rectangle, options and draw options, each with a switch that says whether it takes part.
 * interpolate decides for each of the three separately: both goals switched on blends them, one
 * alone supplies its own values, and none leaves the live record in force. The blend itself is
 * done by the interpolate functions of the three record types.
 */
#include "gui/GUIAnimationsGoal.h"

#include <vector>

#include <core/XMLNodeReading.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

// The parts of "INTERPOLATE_GUIRECT_MODE". The words are ORed: repeating
// a part or combining "ALL" with a part must not carry into other bits.
std::int32_t readRectMode(const std::wstring& value) {
  // Starts from no parts, so an attribute that is present but holds no known word gives 0 and not
  // the default mode.
  std::int32_t mode = 0;
  for (const std::wstring& word : splitWords(value)) {
    if (word == L"POS") {
      mode |= GUIRect::kPartPosition;
    } else if (word == L"SIZE") {
      mode |= GUIRect::kPartSize;
    } else if (word == L"PARAM") {
      mode |= GUIRect::kPartAspect;
    } else if (word == L"ALL") {
      mode |= GUIRect::kAllParts;
    } else if (word == L"NONE") {
      // Clears only what stood before it, since later words still add their parts: "POS NONE SIZE"
      // leaves just kPartSize.
      mode = 0;
    }
  }
  return mode;
}

// An unknown word leaves `mode` as it is, so the goal keeps its default.
void readTextureMode(const std::wstring& word, std::int32_t& mode) {
  if (word == L"STATIC") {
    mode = GUIAnimationsGoal::kStatic;
  } else if (word == L"START_GOAL") {
    mode = GUIAnimationsGoal::kStartGoal;
  } else if (word == L"STATIC_GOAL") {
    mode = GUIAnimationsGoal::kStaticGoal;
  } else if (word == L"START_STATIC") {
    mode = GUIAnimationsGoal::kStartStatic;
  }
}

// A switch blended as a number (true 1, false 0) from `target` to `start`.
bool blendSwitch(bool start, bool target, double t) {
  const double from = target ? 1.0 : 0.0;
  const double to = start ? 1.0 : 0.0;
  // The comparison is strict, so at exactly t = 0.5 two differing switches give false whichever of
  // them is on. With start on and target off, t = 0.6 gives 0.6 and therefore true.
  return from + (to - from) * t > 0.5;
}

}  // namespace

GUIAnimationsGoal::GUIAnimationsGoal(const XMLNode& node, TextureManager& textures) {
  load(node, textures);
}

// Assigning a fresh goal first makes loading repeatable: a key or child that is missing has its
// default, not the value of an earlier load.
void GUIAnimationsGoal::load(const XMLNode& node, TextureManager& textures) {
  *this = GUIAnimationsGoal();
  readAttribute(node, L"NAME", name);
  readAttribute(node, L"INTERPOLATE_DRAWOPTIONS", interpolateDrawOptions);
  readAttribute(node, L"INTERPOLATE_GUIRECTS", interpolateRects);
  if (const XMLAttribute* mode = node.getAttribute(L"INTERPOLATE_GUIRECT_MODE")) {
    rectMode = readRectMode(mode->getValue());
  }
  readAttribute(node, L"INTERPOLATE_OPTIONS", interpolateOptions);
  readAttribute(node, L"SPEED", speed);
  // The first word sets the texture mode and the second the background mode. A single word does
  // not apply to both; the background then keeps its default.
  if (const XMLAttribute* interpolate = node.getAttribute(L"INTERPOLATE_TEXTURES")) {
    const std::vector<std::wstring> words = splitWords(interpolate->getValue());
    if (words.size() > 0) {
      readTextureMode(words[0], textureMode);
    }
    if (words.size() > 1) {
      readTextureMode(words[1], backgroundMode);
    }
  }
  if (const XMLNode* child = node.getChild(L"GUIRECT")) {
    rect.load(*child);
  }
  if (const XMLNode* child = node.getChild(L"OPTIONS")) {
    options.load(*child);
  }
  if (const XMLNode* child = node.getChild(L"DRAWOPTIONS")) {
    drawOptions.load(*child, textures);
  }
}

// `live` supplies each record that neither goal animates, while `current` is only passed on to the
// blends of options and draw options. The result starts as a default goal and its name is not
// filled in.
GUIAnimationsGoal GUIAnimationsGoal::interpolate(const GUIAnimationsGoal& start,
                                                 const GUIAnimationsGoal& target,
                                                 const GUIAnimationsGoal& current,
                                                 const GUILiveRecords& live, double t) {
  GUIAnimationsGoal result;
  const GUIAnimationsGoal& halfway = t <= 0.5 ? start : target;
  result.rectMode = halfway.rectMode;

  if (start.interpolateRects && target.interpolateRects) {
    result.rect = GUIRect::interpolate(start.rect, target.rect, live.rect, t, result.rectMode);
  } else if (start.interpolateRects) {
    // With one goal taking part the factor is fixed at 1.0, so the rectangle does not depend on t.
    // Going through GUIRect::interpolate instead of copying lets rectMode apply here too.
    result.rect = GUIRect::interpolate(live.rect, start.rect, live.rect, 1.0, result.rectMode);
  } else if (target.interpolateRects) {
    result.rect = GUIRect::interpolate(live.rect, target.rect, live.rect, 1.0, result.rectMode);
  } else {
    result.rect = live.rect;
  }

  // The texture modes passed to the blend are those of `start` for every t. With only one goal
  // switched on, its draw options are copied whole.
  if (start.interpolateDrawOptions && target.interpolateDrawOptions) {
    result.drawOptions =
        GUIDrawOptions::interpolate(start.drawOptions, target.drawOptions, current.drawOptions, t,
                                    start.textureMode, start.backgroundMode);
  } else if (start.interpolateDrawOptions) {
    result.drawOptions = start.drawOptions;
  } else if (target.interpolateDrawOptions) {
    result.drawOptions = target.drawOptions;
  } else {
    result.drawOptions = live.drawOptions;
  }

  if (start.interpolateOptions && target.interpolateOptions) {
    result.options = GUIOptions::interpolate(start.options, target.options, current.options, t);
  } else if (start.interpolateOptions) {
    result.options = start.options;
  } else if (target.interpolateOptions) {
    result.options = target.options;
  } else {
    result.options = live.options;
  }

  result.textureMode = halfway.textureMode;
  result.backgroundMode = halfway.backgroundMode;
  // Runs from the target's speed at t = 0 to the start's at t = 1: start 2, target 1 and t = 0.25
  // give 1.25. t is not clamped here, so a value outside 0 to 1 extrapolates.
  result.speed = target.speed + (start.speed - target.speed) * t;
  result.interpolateRects = blendSwitch(start.interpolateRects, target.interpolateRects, t);
  result.interpolateDrawOptions =
      blendSwitch(start.interpolateDrawOptions, target.interpolateDrawOptions, t);
  result.interpolateOptions = blendSwitch(start.interpolateOptions, target.interpolateOptions, t);
  return result;
}

}  // namespace Zelvo
