/*
 * Reads text styles, blends them and turns a style into the list of coloured, shifted copies that
 * draw a text. getPasses puts the halo or shadow first and the text last, so the order of its
 * result is the drawing order. Colours stay floating point until toColour packs them, which lets
 * interpolate work without rounding to bytes in between.
 */
#include "graphics/FontStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <core/XMLNodeReading.h>
#include <graphics/FontPixels.h>

namespace Zelvo {
namespace {

constexpr long double kDegreesToRadians = 0.017453292L;

DWORD byteOf(float channel) {
  if (channel >= 1.0f) {
    return 255;
  }
  // Written as a negated comparison so that NaN also gives 0 and never reaches the cast.
  if (!(channel > 0.0f)) {
    return 0;
  }
  // Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<DWORD>(channel * 255.0f + 0.5f);
}

float blend(float a, float b, float t) {
  return asFloat(static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t);
}

D3DXCOLOR blend(const D3DXCOLOR& a, const D3DXCOLOR& b, float t) {
  return D3DXCOLOR(blend(a.r, b.r, t), blend(a.g, b.g, t), blend(a.b, b.b, t), blend(a.a, b.a, t));
}

// The whole part of a count, limited: more steps than that are no
// drawing anyone can see, only a hang.
long double wholeSteps(float count) {
  // NaN fails the comparison too and counts as 0 steps.
  if (!(count > 0.0f)) {
    return 0.0L;
  }
  return std::trunc(std::fmin(count, static_cast<float>(FontStyle::kMaxHaloSteps)));
}

LONG movedEdge(LONG edge, int by) {
  // The sum is made in 64 bits and then clamped, since an edge near the end of LONG's range plus
  // the offset could overflow.
  return static_cast<LONG>(std::clamp<std::int64_t>(static_cast<std::int64_t>(edge) + by,
                                                    std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

}  // namespace

RECT FontPass::moved(const RECT& rect) const {
  return RECT{movedEdge(rect.left, x), movedEdge(rect.top, y), movedEdge(rect.right, x),
              movedEdge(rect.bottom, y)};
}

FontStyle::FontStyle() = default;

FontStyle::FontStyle(const FontStyle& other) : NamedObject(other) {
  copyFieldsFrom(other);
}

FontStyle::FontStyle(const XMLNode* node) : NamedObject(node) {
  if (!node) {
    return;
  }
  readHexColor(*node, L"COLOR_VG", colorVG);
  readHexColor(*node, L"COLOR_HG", colorHG);
  readAttribute(*node, L"DRAW_HG", drawHG);
  readAttribute(*node, L"RADIUS", radius);
  readAttribute(*node, L"SAMPLES", samples);
  readAttribute(*node, L"RINGS", rings);
  if (const XMLAttribute* shadow = node->getAttribute(L"SHADOW")) {
    // A copy, so that reading the list does not tidy the node.
    XMLProperty value(shadow->getValue());
    const XMLValueList list = value.getValueList(L' ');
    // With "3" both offsets become 3; with "1 2" the second value then replaces shadowY, giving 1
    // and 2.
    if (list.size() > 0) {
      shadowX = shadowY = list.get(0)->getFloat();
    }
    if (list.size() > 1) {
      shadowY = list.get(1)->getFloat();
    }
  }
  // Read after the attribute, so that the child node's values win.
  if (const XMLNode* shadow = node->getChild(L"SHADOW")) {
    readAttribute(*shadow, L"X", shadowX);
    readAttribute(*shadow, L"Y", shadowY);
  }
}

FontStyle& FontStyle::operator=(const FontStyle& other) {
  NamedObject::operator=(other);
  copyFieldsFrom(other);
  return *this;
}

// The copy constructor and the assignment both rely on this list, so a new field must be added
// here or copies lose it.
void FontStyle::copyFieldsFrom(const FontStyle& other) {
  colorVG = other.colorVG;
  colorHG = other.colorHG;
  drawHG = other.drawHG;
  radius = other.radius;
  samples = other.samples;
  rings = other.rings;
  shadowX = other.shadowX;
  shadowY = other.shadowY;
}

void FontStyle::interpolate(FontStyle& out, const FontStyle& a, const FontStyle& b, float t) {
  // Brings over the name and the fields that are not blended. `out` may be `a`, but must not be
  // `b`, whose values this would overwrite before they are read.
  out = a;
  out.colorVG = blend(a.colorVG, b.colorVG, t);
  out.colorHG = blend(a.colorHG, b.colorHG, t);
  out.shadowX = blend(a.shadowX, b.shadowX, t);
  out.shadowY = blend(a.shadowY, b.shadowY, t);
  out.radius = blend(a.radius, b.radius, t);
  out.samples = blend(a.samples, b.samples, t);
  out.rings = blend(a.rings, b.rings, t);
  out.drawHG = a.drawHG || b.drawHG;
}

D3DCOLOR FontStyle::toColour(const D3DXCOLOR& colour) {
  return byteOf(colour.a) << 24 | byteOf(colour.r) << 16 | byteOf(colour.g) << 8 | byteOf(colour.b);
}

std::vector<FontPass> FontStyle::getPasses() const {
  std::vector<FontPass> passes;
  if (drawHG) {
    const D3DCOLOR halo = toColour(colorHG);
    // With SAMPLES at 0.5 this single shadow copy is the whole result, because addHalo finds no
    // whole direction and adds nothing.
    if (samples < 1.0f) {
      passes.push_back({toPixels(shadowX), toPixels(shadowY), halo});
    }
    if (samples > 0.0f) {
      addHalo(passes, halo);
    }
  }
  passes.push_back({0, 0, toColour(colorVG)});
  return passes;
}

// S directions, evenly spaced from the right (y points down the screen),
// each with R copies at RADIUS * k / R from the shadow point. The loops run
// while the counter is below the count itself, so a fraction adds one more
// step at the spacing of the whole part.
void FontStyle::addHalo(std::vector<FontPass>& passes, D3DCOLOR colour) const {
  const long double directions = wholeSteps(samples);
  const double ringCount = static_cast<double>(wholeSteps(rings));
  // Also keeps the divisions below from dividing by zero.
  if (directions < 1.0L || ringCount < 1.0) {
    return;
  }
  for (int i = 0; i < samples && i <= kMaxHaloSteps; ++i) {
    const auto angle = static_cast<float>(i / directions * 360.0L * kDegreesToRadians);
    // k starts at 1, so no copy lies on the shadow point itself. With RINGS 2, RADIUS 2 and shadow
    // (1, 2), the direction to the right gives (2, 2) and (3, 2).
    for (int k = 1; k - 1 < rings && k <= kMaxHaloSteps + 1; ++k) {
      const float x =
          asFloat(k * std::cos(static_cast<double>(angle)) / ringCount * radius + shadowX);
      const float y =
          asFloat(k * std::sin(static_cast<double>(angle)) / ringCount * radius + shadowY);
      passes.push_back({toPixels(x), toPixels(y), colour});
    }
  }
}

}  // namespace Zelvo
