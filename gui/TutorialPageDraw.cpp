// Where a page's pointers lie, where its window keeps clear of them, and
// what the page draws around its window: the darkening, the pointed-at
// windows over it, and the arrows.

#include <cmath>

#include <core/Angles.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/TextureManager.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutPoint.h>
#include <gui/TutorialPage.h>

namespace Zelvo {

namespace {

// Column (or row) of the screen's thirds a coordinate falls into.
int third(float value, float extent) {
  // Both borders belong to the middle third: for an extent of 900, 299 gives 0, 300 and 600 give
  // 1, and 601 gives 2. Coordinates off the screen fall into the outer thirds, so the result stays
  // within 0 to 2 and can be used to build a bit number.
  if (value < extent / 3.0f) {
    return 0;
  }
  if (value > 2.0f * extent / 3.0f) {
    return 2;
  }
  return 1;
}

// The arrow's direction in degrees, clockwise on the screen from the
// positive x axis.
float arrowAngle(float ux, float uy) {
  float radians;
  // The arctangent covers only the right half of the circle, so directions to the left get half a
  // turn added, and vertical ones are handled apart to avoid dividing by zero. (0, 1) gives 90
  // degrees, (-1, 0) gives 180 and (0, -1) gives 270.
  if (ux < 0.0f) {
    radians = std::atan(uy / ux) + kPi;
  } else if (ux == 0.0f) {
    radians = uy >= 0.0f ? kPi / 2.0f : 3.0f * kPi / 2.0f;
  } else {
    radians = std::atan(uy / ux);
  }
  return radians * kDegreesPerRadian;
}

// Toward zero, held inside the integer range (a huge arrow size or a far
// away window must not make the conversion undefined).
LONG truncate(float value) {
  // The limits are the outermost floats inside the integer range, so the cast holds for whatever
  // passes both tests. The test is negated because comparisons with NaN are false, which sends NaN
  // into this branch too.
  if (!(value > -2147483520.0f)) {
    return value < 0.0f ? -2147483520 : 0;  // also NaN
  }
  if (value > 2147483520.0f) {
    return 2147483520;
  }
  return static_cast<LONG>(value);
}

}  // namespace

std::uint32_t TutorialPage::alphaByte(double alpha) {
  if (alpha >= 1.0) {
    return 255;
  }
  if (alpha <= 0.0) {
    return 0;
  }
  // Adding a half rounds to the nearest byte: 0.5 becomes 128, not 127.
  return static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
}

TutPoint* TutorialPage::findTutPoint(const std::wstring& name) const {
  for (const TutPointPair* pair : pairs_) {
    // The first match in pair order wins, a pair's start before its goal.
    if (pair->start && pair->start->getName() == name) {
      return pair->start.get();
    }
    if (pair->goal && pair->goal->getName() == name) {
      return pair->goal.get();
    }
  }
  return nullptr;
}

D3DXVECTOR2 TutorialPage::getPointPosition(const TutPoint& point, bool& found) const {
  D3DXVECTOR2 position{0.0f, 0.0f};
  // The flag is only ever cleared here, so a caller sets it to true once and may pass it through
  // several calls. A window from 100 to 300 with relativeX 0.5 and offsetX 10 gives x = 210; if
  // the window is missing, only the offset remains.
  if (point.hasWindow) {
    if (const GUIWindow* window = findWindow(point.windowName)) {
      const FloatRect& rect = window->getScreenRect();
      position = {rect.left, rect.top};
      if (point.hasRelative) {
        position.x += (rect.right - rect.left) * point.relativeX;
        position.y += (rect.bottom - rect.top) * point.relativeY;
      }
    } else {
      found = false;
    }
  }
  if (point.hasOffset) {
    position += D3DXVECTOR2{point.offsetX, point.offsetY};
  }
  return position;
}

D3DXVECTOR2 TutorialPage::getPointSize(const TutPoint& point) const {
  if (point.useSize) {
    return {point.sizeX, point.sizeY};
  }
  if (point.hasWindow) {
    if (const GUIWindow* window = findWindow(point.windowName)) {
      const FloatRect& rect = window->getScreenRect();
      return {rect.right - rect.left, rect.bottom - rect.top};
    }
  }
  return {0.0f, 0.0f};
}

std::wstring TutorialPage::chooseEvasionGoal() const {
  const RECT screen = context_.device.getScreenRect();
  const auto width = static_cast<float>(screen.right - screen.left);
  const auto height = static_cast<float>(screen.bottom - screen.top);
  std::uint32_t occupied = 0;  // bit j: cell j
  for (const TutPointPair* pair : pairs_) {
    if (!pair->isComplete()) {
      continue;
    }
    bool found = true;
    const D3DXVECTOR2 centre = getPointPosition(*pair->goal, found);
    if (!found) {
      continue;
    }
    const D3DXVECTOR2 half = getPointSize(*pair->goal) * 0.5f;
    for (const float x : {centre.x - half.x, centre.x + half.x}) {
      for (const float y : {centre.y - half.y, centre.y + half.y}) {
        // Cells count row by row from the top left, 0 to 8. On a 900 by 600 screen, a goal without
        // size at (800, 100) has all its corners in column 2, row 0, and sets bit 2.
        occupied |= 1u << (third(x, width) + 3 * third(y, height));
      }
    }
  }
  for (const TutorialAnimGoal& goal : animGoals_) {
    for (const std::uint32_t mask : goal.masks) {
      // Goals are tried in list order, and the first with a mask that shares no cell with the
      // occupied ones wins. With nothing occupied, that is the first goal that has a mask at all.
      if ((mask & occupied) == 0) {
        return goal.name;
      }
    }
  }
  return L"AN";
}

void TutorialPage::onBeforeDraw(GUIWindow& window, bool& /*draw*/, bool& restencil) {
  // Two pages showing at once that point at each other's windows would
  // redraw each other without end; the inner round draws the window bare.
  if (drawing_) {
    return;
  }
  drawing_ = true;
  // The darkening comes first, so that arrows drawn behind the window still lie over it.
  darkenAround(window, restencil);
  if (arrowsBehind_) {
    drawArrows(static_cast<float>(window.getEffectiveAlpha()));
  }
  drawing_ = false;
}

void TutorialPage::darkenAround(GUIWindow& window, bool& restencil) {
  if (darken_ && !pairs_.empty()) {
    // Without the texture nothing gets covered, so the pointed-at windows need no redraw either.
    if (Texture2D* texture = context_.device.getTextureManager()->getTexture2D(darkenTexture_)) {
      // The darkening fades together with the window: an effective alpha of 0.5 and a darkenValue_
      // of 0.8 give 102.
      const std::uint32_t alpha = alphaByte(window.getEffectiveAlpha() * darkenValue_);
      context_.device.getSprite()->drawInRect(
          texture, nullptr, FloatRect(context_.device.getScreenRect()), 1, 1, alpha << 24);
      for (const TutPointPair* pair : pairs_) {
        if (!pair->isComplete()) {
          continue;
        }
        for (const TutPoint* point : {pair->start.get(), pair->goal.get()}) {
          // The redraw must follow the full-screen rectangle, or the window would stay darkened.
          // The flag is raised even if redrawTarget returns without drawing.
          if (point->redraw) {
            redrawTarget(window, *point);
            restencil = true;
          }
        }
      }
    }
  }
}

void TutorialPage::onDrawn(GUIWindow& window, const bool& inClip) {
  if (inClip && !arrowsBehind_) {
    drawArrows(static_cast<float>(window.getEffectiveAlpha()));
  }
}

void TutorialPage::redrawTarget(GUIWindow& pageWindow, const TutPoint& point) {
  if (!point.hasWindow) {
    return;
  }
  GUIWindow* target = findWindow(point.windowName);
  // A target that contains the page's own window is left alone; comparing addresses keeps another
  // window of the same name from counting.
  if (!target || target->findWindow(pageWindow.getName()) == &pageWindow) {
    return;
  }
  target->onDraw(FloatRect(context_.device.getScreenRect()));
}

bool TutorialPage::getArrowEnds(const TutPointPair& pair, D3DXVECTOR2& start,
                                D3DXVECTOR2& goal) const {
  if (!pair.isComplete()) {
    return false;
  }
  bool found = true;
  start = getPointPosition(*pair.start, found);
  goal = getPointPosition(*pair.goal, found);
  if (move_) {
    // Both ends shift back by the same vector, so the arrow keeps its length and direction. From
    // (0, 0) to (100, 0), with maxMoveRel_ 0.1, maxMoveAbs_ 5 and phase_ 1, the x values become
    // -15 and 85.
    const D3DXVECTOR2 d = goal - start;
    D3DXVECTOR2 n;
    D3DXVec2Normalize(&n, &d);
    const D3DXVECTOR2 o = (d * maxMoveRel_ + n * maxMoveAbs_) * phase_;
    start -= o;
    goal -= o;
  }
  return found && pair.start->drawArrow && pair.goal->drawArrow;
}

bool TutorialPage::getArrowPlacement(const D3DXVECTOR2& start, const D3DXVECTOR2& goal,
                                     int halfThickness, BaseSprite::SpriteDrawRect& placement) {
  const float dx = goal.x - start.x;
  const float dy = goal.y - start.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The negated test also catches NaN; a zero length would break the divisions below.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    return false;
  }
  const auto half = static_cast<float>(halfThickness);
  // The arrow is laid out flat, running right from its start, and then turned about the middle of
  // its left edge, which is the start point. From (100, 100) to (100, 300) with half thickness 10,
  // the rectangle is 100, 90, 300, 110 and the angle 90.
  const RECT rect{truncate(start.x), truncate(start.y - half), truncate(start.x + length),
                  truncate(start.y + half)};
  placement =
      BaseSprite::SpriteDrawRect(rect, arrowAngle(dx / length, dy / length),
                                 D3DXVECTOR2{0.0f, 0.5f}, BaseSprite::SpriteDrawRect::RELATIV);
  return true;
}

void TutorialPage::drawArrows(float alpha) {
  Texture2D* texture = context_.device.getTextureManager()->getTexture2D(arrowTexture_);
  if (!texture) {
    return;
  }
  const int halfThickness =
      static_cast<int>(truncate(static_cast<float>(context_.device.getScreenWidth()) * arrowSize_));
  // The shift leaves the low 24 bits clear, so the addition only fills in white: alpha byte 128
  // gives 0x80FFFFFF.
  const D3DCOLOR colour = (alphaByte(alpha) << 24) + 0xFFFFFF;
  for (const TutPointPair* pair : pairs_) {
    D3DXVECTOR2 start;
    D3DXVECTOR2 goal;
    BaseSprite::SpriteDrawRect placement;
    if (getArrowEnds(*pair, start, goal) &&
        getArrowPlacement(start, goal, halfThickness, placement)) {
      context_.device.getSprite()->draw(texture, nullptr, placement,
                                        static_cast<DWORD>(arrowDrawX_),
                                        static_cast<DWORD>(arrowDrawY_), colour);
    }
  }
}

}  // namespace Zelvo
