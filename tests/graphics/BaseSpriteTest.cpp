// The high-level draws of every sprite renderer: which pieces a placement
// and two flag words make, what draw and drawInRect answer, and the
// placement's transform, quad and bounds for hit tests.

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/BaseSprite.h>

namespace {

using Zelvo::BaseSprite;
using Zelvo::FloatRect;
using Rect = BaseSprite::SpriteDrawRect;
using namespace Zelvo;  // the SDP_ flags

// One recorded draw2D call: the texels taken, the factor they are scaled by and the place of their
// top-left corner. The values are copied, so they can still be compared after the draw has
// returned.
struct Piece {
  RECT source;
  D3DXVECTOR2 scale;
  D3DXVECTOR2 at;
};

// RECT brings no comparison of its own, so its edges are compared one by one. Scale and place are
// compared exactly, without a tolerance. That suits expected values such as 0.5, 1.5 or 64, which
// a float holds exactly; turned placements are checked with EXPECT_NEAR instead.
bool operator==(const Piece& a, const Piece& b) {
  return a.source.left == b.source.left && a.source.top == b.source.top &&
         a.source.right == b.source.right && a.source.bottom == b.source.bottom &&
         a.scale == b.scale && a.at == b.at;
}

// GoogleTest finds this operator through the namespace of Piece and uses it to print both lists
// when a comparison fails. Without it a mismatch would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "{{" << p.source.left << ", " << p.source.top << ", " << p.source.right << ", "
             << p.source.bottom << "}, scale " << p.scale.x << " " << p.scale.y << ", at " << p.at.x
             << " " << p.at.y << "}";
}

// Keeps what draw2D is asked to draw and answers `answer`.
class RecordingSprite : public BaseSprite {
 public:
  bool init() override { return true; }
  bool Begin(const DWORD&, Zelvo::Effect*) override { return true; }
  bool End() override { return true; }
  void resume() override {}
  void suspend() override {}
  using BaseSprite::draw2D;
  // Overriding one draw2D hides the inherited overloads of that name, which is why the
  // using-declaration stands before it.
  bool draw2D(IDirect3DTexture9*, const RECT* source, const D3DXVECTOR2* scale,
              const D3DXVECTOR2* rotationCenter, const float& rotation,
              const D3DXVECTOR2* translation, const D3DCOLOR&) override {
    // The three pointers are followed without a check, so the base class has to pass a source, a
    // scale and a translation for each piece.
    pieces.push_back({*source, *scale, *translation});
    // Grows in step with `pieces`: entry i is the turn, in radians, of piece i.
    rotations.push_back(rotation);
    // The turn of the placement is already worked into the translation, so each piece turns about
    // its own top-left corner. A centre other than (0, 0) would move the piece a second time.
    EXPECT_EQ(*rotationCenter, D3DXVECTOR2(0, 0));
    return answer;
  }

  std::vector<Piece> pieces;
  std::vector<float> rotations;
  // Set to false to play a renderer that refuses the draw; the piece is recorded all the same.
  bool answer = true;
};

// Any non-null texture: the recording sprite never looks at it.
IDirect3DTexture9* someTexture() {
  // Static, so the address handed out stays valid for the whole run. It must not reach a real
  // renderer, since there is no texture behind it.
  static int stand_in;
  return reinterpret_cast<IDirect3DTexture9*>(&stand_in);
}

// Right and bottom are exclusive, so this is 64 texels each way.
const RECT k64x64{0, 0, 64, 64};
const RECT k100x100{0, 0, 100, 100};

// One row of the tables for draw and for drawInRect: what is put in and the pieces that must come
// out, in the order they are drawn.
struct DrawCase {
  const char* name;
  RECT source;
  // In pixels. A negative width mirrors: the piece gets a negative scale and runs leftwards from
  // its place.
  D3DXVECTOR2 size;
  // fx rules the horizontal axis and fy the vertical one. Clamp, and stretch with its alignment,
  // are also tested with the other word left at 0.
  DWORD fx, fy;
  std::vector<Piece> pieces;  // placed at the origin, unturned
};

// The recorder answers true here, so the answer of draw depends only on whether the flags made a
// piece.
TEST(BaseSpriteDraw, FlagWordsMakeThesePieces) {
  // Repeat: 160.7 over 64 is two whole tiles and 32.7 left, cut to 32. The height of 64 leaves 0,
  // yet the remainder row is still drawn with empty sources. Stretch: the smaller of 200/100 and
  // 100/100 is the scale, and half of the 100 left over gives x = 50. Stretch-number: 24/16 sets
  // the scale to 1.5 for both axes, so tiles are 24 apart; the last 8 pixels take 8/1.5 = 5.33
  // texels, cut to 5.
  const DrawCase cases[] = {
      {"scale",
       {0, 0, 64, 32},
       {128, 128},
       SDP_SCALE,
       SDP_SCALE,
       {{{0, 0, 64, 32}, {2, 4}, {0, 0}}}},
      {"repeat, cut rounding down",
       k64x64,
       {160.7f, 64},
       SDP_REPEAT,
       SDP_REPEAT,
       {{k64x64, {1, 1}, {0, 0}},
        {k64x64, {1, 1}, {64, 0}},
        {{0, 0, 32, 64}, {1, 1}, {128, 0}},
        {{0, 0, 64, 0}, {1, 1}, {0, 64}},
        {{0, 0, 64, 0}, {1, 1}, {64, 64}},
        {{0, 0, 32, 0}, {1, 1}, {128, 64}}}},
      {"scale across, repeat down",
       k64x64,
       {32, 100},
       SDP_SCALE,
       SDP_REPEAT,
       {{k64x64, {0.5f, 1}, {0, 0}}, {{0, 0, 64, 36}, {0.5f, 1}, {0, 64}}}},
      {"repeat across, scale down",
       k64x64,
       {100, 128},
       SDP_REPEAT,
       SDP_SCALE,
       {{k64x64, {1, 2}, {0, 0}}, {{0, 0, 36, 64}, {1, 2}, {64, 0}}}},
      {"stretch, centred",
       k100x100,
       {200, 100},
       SDP_STRETCH,
       SDP_STRETCH,
       {{k100x100, {1, 1}, {50, 0}}}},
      {"stretch, at the back",
       k100x100,
       {200, 100},
       SDP_STRETCH | SDP_ALIGN_BACK,
       SDP_STRETCH,
       {{k100x100, {1, 1}, {100, 0}}}},
      {"stretch, at the front",
       k100x100,
       {200, 100},
       SDP_STRETCH | SDP_ALIGN_FRONT,
       SDP_STRETCH,
       {{k100x100, {1, 1}, {0, 0}}}},
      {"stretch, free downwards",
       k100x100,
       {50, 100},
       SDP_STRETCH,
       SDP_STRETCH | SDP_ALIGN_BACK,
       {{k100x100, {0.5f, 0.5f}, {0, 50}}}},
      {"stretch mirrored, centred",
       k100x100,
       {-200, 100},
       SDP_STRETCH,
       0,
       {{k100x100, {-1, 1}, {-50, 0}}}},
      {"stretch mirrored, front takes the back's place",
       k100x100,
       {-200, 100},
       SDP_STRETCH | SDP_ALIGN_FRONT,
       0,
       {{k100x100, {-1, 1}, {-100, 0}}}},
      {"stretch mirrored, back",
       k100x100,
       {-200, 100},
       SDP_STRETCH | SDP_ALIGN_BACK,
       0,
       {{k100x100, {-1, 1}, {0, 0}}}},
      {"clamp, centred",
       {0, 0, 100, 50},
       {200, 100},
       SDP_CLAMP,
       0,
       {{{0, 0, 100, 50}, {1, 1}, {50, 25}}}},
      {"clamp, front alignment is no clamp alignment",
       {0, 0, 100, 50},
       {200, 100},
       SDP_CLAMP | SDP_ALIGN_FRONT,
       SDP_ALIGN_BACK,
       {{{0, 0, 100, 50}, {1, 1}, {50, 50}}}},
      {"stretch-number down",
       {0, 0, 16, 16},
       {24, 56},
       SDP_STRETCH_NUMBER,
       SDP_REPEAT,
       {{{0, 0, 16, 16}, {1.5f, 1.5f}, {0, 0}},
        {{0, 0, 16, 16}, {1.5f, 1.5f}, {0, 24}},
        {{0, 0, 16, 5}, {1.5f, 1.5f}, {0, 48}}}},
      {"stretch-number across",
       {0, 0, 16, 16},
       {56, 24},
       SDP_REPEAT,
       SDP_STRETCH_NUMBER,
       {{{0, 0, 16, 16}, {1.5f, 1.5f}, {0, 0}},
        {{0, 0, 16, 16}, {1.5f, 1.5f}, {24, 0}},
        {{0, 0, 5, 16}, {1.5f, 1.5f}, {48, 0}}}},
      {"a rule of each group",
       {0, 0, 100, 50},
       {200, 100},
       SDP_CLAMP | SDP_SCALE,
       SDP_SCALE,
       {{{0, 0, 100, 50}, {1, 1}, {50, 25}}, {{0, 0, 100, 50}, {2, 2}, {0, 0}}}},
      {"no flags", k64x64, {128, 128}, 0, 0, {}},
      // A source without area, or a size that divides by 0, makes nothing.
      {"empty source", {0, 0, 0, 64}, {128, 128}, SDP_SCALE, SDP_SCALE, {}},
      {"stretch-number of no width", {0, 0, 16, 16}, {0, 56}, SDP_STRETCH_NUMBER, SDP_REPEAT, {}},
      {"stretch-number of no height", {0, 0, 16, 16}, {56, 0}, SDP_REPEAT, SDP_STRETCH_NUMBER, {}},
      {"more tiles than any screen holds", {0, 0, 1, 1}, {1e9f, 1e9f}, SDP_REPEAT, SDP_REPEAT, {}},
  };
  // For the mirrored rows the place is the right edge of the picture. With front alignment it
  // starts at -100 and covers -200 to -100, so front still means the left side on screen; with
  // back alignment it starts at 0 and covers -100 to 0.
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, as `pieces` is never emptied.
    RecordingSprite sprite;
    IDirect3DTexture9* texture = someTexture();
    const bool drawn =
        sprite.draw(texture, &c.source, Rect({0, 0}, c.size, 0, {}, 0), c.fx, c.fy, 0xFFFFFFFF);
    EXPECT_EQ(sprite.pieces, c.pieces);
    // Cases with an empty list must answer false: no flags, an empty source, a zero size under
    // stretch-number, or a tile count of 1e9 by 1e9.
    EXPECT_EQ(drawn, !c.pieces.empty());
  }
}

// Into an unturned rectangle only the first rule that applies is used, and
// repeated remainders are rounded to the nearest texel.
TEST(BaseSpriteDraw, DrawingIntoARectangleTakesTheFirstRule) {
  // The remainder of 32.7 becomes 33 here, where draw cuts it to 32. The other places are those of
  // draw moved by the corner (10, 20): clamp has 100 and 50 pixels to spare, so it lands at 10 +
  // 50 and 20 + 25. Clamp and stretch each suppress the scale that is also asked for.
  const DrawCase cases[] = {
      {"repeat, cut rounding to nearest",
       k64x64,
       {160.7f, 64},
       SDP_REPEAT,
       SDP_REPEAT,
       {{k64x64, {1, 1}, {10, 20}},
        {k64x64, {1, 1}, {74, 20}},
        {{0, 0, 33, 64}, {1, 1}, {138, 20}},
        {{0, 0, 64, 0}, {1, 1}, {10, 84}},
        {{0, 0, 64, 0}, {1, 1}, {74, 84}},
        {{0, 0, 33, 0}, {1, 1}, {138, 84}}}},
      {"clamp wins",
       {0, 0, 100, 50},
       {200, 100},
       SDP_CLAMP | SDP_SCALE,
       SDP_SCALE,
       {{{0, 0, 100, 50}, {1, 1}, {60, 45}}}},
      {"stretch before scale",
       k100x100,
       {200, 100},
       SDP_STRETCH | SDP_SCALE,
       SDP_SCALE,
       {{k100x100, {1, 1}, {60, 20}}}},
      {"scale",
       {0, 0, 64, 32},
       {128, 128},
       SDP_SCALE,
       SDP_SCALE,
       {{{0, 0, 64, 32}, {2, 4}, {10, 20}}}},
      {"stretch-number means nothing here",
       {0, 0, 16, 16},
       {24, 56},
       SDP_STRETCH_NUMBER,
       SDP_REPEAT,
       {}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSprite sprite;
    // FloatRect takes edges rather than a size, so the size of the case is added to the corner.
    const FloatRect target(10, 20, 10 + c.size.x, 20 + c.size.y);
    // True is expected even for the stretch-number case, which draws no piece: here the answer
    // does not mean that something was drawn.
    EXPECT_TRUE(sprite.drawInRect(someTexture(), &c.source, target, c.fx, c.fy, 0xFFFFFFFF));
    EXPECT_EQ(sprite.pieces, c.pieces);
  }
  RecordingSprite mirrored;
  // The width is 10 - 210 = -200 and the height 100, so the scale is 1 and x is mirrored. Of the
  // 100 pixels to spare, half lie on each side: the picture starts at 210 - 50 = 160 and runs left
  // to 60. The front alignment sits in the vertical word and does not move it across.
  mirrored.drawInRect(someTexture(), &k100x100, FloatRect(210, 20, 10, 120), SDP_STRETCH,
                      SDP_STRETCH | SDP_ALIGN_FRONT, 0xFFFFFFFF);
  EXPECT_EQ(mirrored.pieces, (std::vector<Piece>{{k100x100, {-1, 1}, {160, 20}}}))
      << "right of left mirrors across";
}

// The two methods treat the renderer's answer differently. For scale, draw passes a refusal on
// while drawInRect still answers true; for clamp and stretch both pass it on. With no rule to
// follow, draw answers false and drawInRect true. A source without area makes both answer false.
TEST(BaseSpriteDraw, AnswersWhetherSomethingWasDrawn) {
  struct Case {
    const char* name;
    RECT source;
    DWORD fx, fy;
    // What the recorder answers to each draw2D call.
    bool pieceAnswer;
    // The answers expected from the methods of the same names.
    bool draw, drawInRect;
  };
  const Case cases[] = {
      {.name = "scale, drawn",
       .source = k64x64,
       .fx = SDP_SCALE,
       .fy = SDP_SCALE,
       .pieceAnswer = true,
       .draw = true,
       .drawInRect = true},
      {.name = "scale, refused by the renderer",
       .source = k64x64,
       .fx = SDP_SCALE,
       .fy = SDP_SCALE,
       .pieceAnswer = false,
       .draw = false,
       .drawInRect = true},
      {.name = "clamp passes the draw's answer on",
       .source = k64x64,
       .fx = SDP_CLAMP,
       .fy = 0,
       .pieceAnswer = false,
       .draw = false,
       .drawInRect = false},
      {.name = "stretch passes the draw's answer on",
       .source = k64x64,
       .fx = SDP_STRETCH,
       .fy = 0,
       .pieceAnswer = false,
       .draw = false,
       .drawInRect = false},
      {.name = "no rule",
       .source = k64x64,
       .fx = 0,
       .fy = 0,
       .pieceAnswer = true,
       .draw = false,
       .drawInRect = true},
      {.name = "nothing to draw from",
       .source = {5, 5, 5, 9},
       .fx = SDP_SCALE,
       .fy = SDP_SCALE,
       .pieceAnswer = true,
       .draw = false,
       .drawInRect = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSprite sprite;
    // Must be set before the draws, as draw2D reads it on each call.
    sprite.answer = c.pieceAnswer;
    IDirect3DTexture9* texture = someTexture();
    // The colour is 0 because neither the recorder nor the expected answers depend on it.
    EXPECT_EQ(sprite.draw(texture, &c.source, Rect({0, 0}, {128, 128}, 0, {}, 0), c.fx, c.fy, 0),
              c.draw);
    EXPECT_EQ(sprite.drawInRect(texture, &c.source, FloatRect(0, 0, 128, 128), c.fx, c.fy, 0),
              c.drawInRect);
  }
  // One recorder serves all the null inputs, so the check at the end covers them together: each
  // must be turned away before draw2D is reached.
  RecordingSprite sprite;
  // draw has overloads for a Direct3D texture and for a Texture2D, so a null needs a type to
  // choose between them.
  IDirect3DTexture9* none = nullptr;
  EXPECT_FALSE(sprite.draw(none, &k64x64, Rect(), SDP_SCALE, SDP_SCALE, 0));
  IDirect3DTexture9* texture = someTexture();
  EXPECT_FALSE(sprite.draw(texture, nullptr, Rect(), SDP_SCALE, SDP_SCALE, 0));
  EXPECT_FALSE(sprite.drawInRect(texture, nullptr, FloatRect(), SDP_SCALE, SDP_SCALE, 0));
  EXPECT_FALSE(sprite.draw(static_cast<Zelvo::Texture2D*>(nullptr), nullptr, Rect(), SDP_SCALE,
                           SDP_SCALE, 0));
  EXPECT_TRUE(sprite.pieces.empty());
}

// A rectangle from data may be wider than a LONG can measure.
TEST(BaseSpriteDraw, AVeryWideSourceIsMeasuredWithoutOverflow) {
  RecordingSprite sprite;
  IDirect3DTexture9* texture = someTexture();
  // Right minus left is 4000000000, beyond the 2147483647 a LONG can hold; a subtraction in LONG
  // would overflow.
  const RECT wide{-2000000000, 0, 2000000000, 16};
  sprite.draw(texture, &wide, Rect({0, 0}, {128, 16}, 0, {}, 0), SDP_REPEAT, SDP_REPEAT, 0);
  // 128 pixels hold no whole tile of this width, which leaves only the cut column. The height of
  // 16 is exactly one tile, so the corner below has height 0 but is still recorded.
  ASSERT_EQ(sprite.pieces.size(), 2u) << "the cut column and its corner";
  EXPECT_EQ(sprite.pieces[0].source.left, wide.left);
  EXPECT_GT(sprite.pieces[0].source.right, wide.left);
  // The cut should be 128 texels wide, but floats near two billion are 128 apart. The edge is
  // therefore only held between the left side and 256 texels beyond it.
  EXPECT_LT(sprite.pieces[0].source.right, wide.left + 256);
  RecordingSprite scaled;
  scaled.draw(texture, &wide, Rect({0, 0}, {128, 16}, 0, {}, 0), SDP_SCALE, SDP_SCALE, 0);
  ASSERT_EQ(scaled.pieces.size(), 1u);
  // The target width over the true source width; an overflowed width would give a quite different,
  // even negative, scale.
  EXPECT_FLOAT_EQ(scaled.pieces[0].scale.x, 128.0f / 4e9f);
}

// A turned placement turns every piece with it: tiles follow its axes.
TEST(BaseSpriteDraw, PiecesFollowATurnedPlacement) {
  RecordingSprite sprite;
  IDirect3DTexture9* texture = someTexture();
  // 90 degrees clockwise about the placement's top-left corner at (100, 50).
  sprite.draw(texture, &k64x64, Rect({100, 50}, {128, 64}, 90, {0, 0}, 0), SDP_REPEAT, SDP_REPEAT,
              0);
  // Two whole columns and one of width 0, times one whole row and one of height 0.
  ASSERT_EQ(sprite.pieces.size(), 6u);
  // With y pointing down, a clockwise quarter turn takes (x, y) to (-y, x). The second tile at
  // (64, 0) goes to (0, 64) and lands at (100, 114); the first tile of the next row at (0, 64)
  // goes to (-64, 0) and lands at (36, 50).
  const D3DXVECTOR2 expected[] = {{100, 50}, {100, 114}, {100, 178},
                                  {36, 50},  {36, 114},  {36, 178}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(sprite.pieces[i].at.x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(sprite.pieces[i].at.y, expected[i].y, 1e-3) << i;
    // The placement is given in degrees, draw2D receives radians: 90 degrees is half of pi.
    EXPECT_NEAR(sprite.rotations[i], 1.5707963f, 1e-6);
  }
}

// A placement and where its corners must land on screen.
struct QuadCase {
  const char* name;
  Rect rect;
  // The names are those of the unturned rectangle; the order stays the same when a turn or a
  // mirroring puts the corners elsewhere.
  D3DXVECTOR2 corners[4];  // top-left, top-right, bottom-right, bottom-left
};

TEST(BaseSpritePlacement, QuadsAndBoundsOfPlacements) {
  // The middle of the second case is (10 + 20, 20 + 15) = (30, 35). Its top-left corner lies (-20,
  // -15) from there, which a quarter turn makes (15, -20), so it lands at (45, 15). RELATIV gives
  // the centre as a share of the size, FROM_SCREEN as a point on screen. Moving the centre onto
  // (100, 100) puts the corner at (100 - 20, 100 - 15).
  const QuadCase cases[] = {
      {"unturned",
       Rect({10, 20}, {40, 30}, 0, {0, 0}, 0),
       {{10, 20}, {50, 20}, {50, 50}, {10, 50}}},
      {"turned about its middle",
       Rect({10, 20}, {40, 30}, 90, {0.5f, 0.5f}, Rect::RELATIV),
       {{45, 15}, {45, 55}, {15, 55}, {15, 15}}},
      {"the same middle given on screen",
       Rect({10, 20}, {40, 30}, 90, {30, 35}, Rect::FROM_SCREEN),
       {{45, 15}, {45, 55}, {15, 55}, {15, 15}}},
      {"middle moved onto the position",
       Rect({100, 100}, {40, 30}, 0, {0.5f, 0.5f}, Rect::RELATIV | Rect::MOVE_ROTCENTER_TO_POS),
       {{80, 85}, {120, 85}, {120, 115}, {80, 115}}},
      {"mirrored",
       Rect({10, 20}, {-40, 30}, 0, {0, 0}, 0),
       {{10, 20}, {-30, 20}, {-30, 50}, {10, 50}}},
  };
  for (const QuadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Zelvo::My2DQuad quad = BaseSprite::getQuad(c.rect);
    const D3DXMATRIX transform = BaseSprite::getTransform(c.rect);
    // The transform expects points in pixels of the placement, not in 0 to 1, so the corners are
    // built from the size, negative widths included.
    const D3DXVECTOR2 local[4] = {{0, 0}, {c.rect.size.x, 0}, c.rect.size, {0, c.rect.size.y}};
    float left = c.corners[0].x, right = left, top = c.corners[0].y, bottom = top;
    for (int k = 0; k < 4; ++k) {
      D3DXVECTOR2 placed;
      D3DXVec2TransformCoord(&placed, &local[k], &transform);
      EXPECT_NEAR(placed.x, c.corners[k].x, 1e-3) << k;
      EXPECT_NEAR(placed.y, c.corners[k].y, 1e-3) << k;
      // The bounds are gathered from the expected corners by minimum and maximum, as a turned or
      // mirrored placement need not have corner 0 at the top left.
      left = std::min(left, c.corners[k].x);
      right = std::max(right, c.corners[k].x);
      top = std::min(top, c.corners[k].y);
      bottom = std::max(bottom, c.corners[k].y);
    }
    const FloatRect bounds = BaseSprite::getBoundingRect(c.rect);
    EXPECT_NEAR(bounds.left, left, 1e-3);
    EXPECT_NEAR(bounds.right, right, 1e-3);
    EXPECT_NEAR(bounds.top, top, 1e-3);
    EXPECT_NEAR(bounds.bottom, bottom, 1e-3);
    // The midpoint of a diagonal lies inside however the quad is turned.
    const D3DXVECTOR2 middle = (c.corners[0] + c.corners[2]) * 0.5f;
    // Mirroring reverses the direction in which the corners run, so the hit test has to work for
    // both.
    EXPECT_TRUE(quad.contains(middle));
    EXPECT_FALSE(quad.contains({right + 1, middle.y}));
    EXPECT_FALSE(quad.contains({middle.x, top - 1}));
  }
}

TEST(BaseSpritePlacement, ATurnedSpriteIsHitInsideItsQuadOnly) {
  // 40 x 40 turned by 45 degrees about its middle (30, 30): a diamond.
  const Rect rect({10, 10}, {40, 40}, 45, {0.5f, 0.5f}, Rect::RELATIV);
  const Zelvo::My2DQuad quad = BaseSprite::getQuad(rect);
  EXPECT_TRUE(quad.contains({30, 30}));
  // The diamond's upper tip is at 30 - 28.28 = 1.72, so this point is inside although the unturned
  // square starts at y = 10.
  EXPECT_TRUE(quad.contains({30, 3}));
  // The point is 18 + 18 = 36 from the middle, summed over both axes, and the diamond reaches only
  // 28.28.
  EXPECT_FALSE(quad.contains({12, 12})) << "a corner of the unturned square";
  // A turn leaves the area at 40 x 40. The tolerance is wider because the rounding of the corners
  // is multiplied by their lengths.
  EXPECT_NEAR(quad.area(), 1600.0f, 0.05f);
  const FloatRect bounds = BaseSprite::getBoundingRect(rect);
  EXPECT_NEAR(bounds.left, 30 - 20 * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(bounds.bottom, 30 + 20 * std::sqrt(2.0f), 1e-3);
}

TEST(BaseSpritePlacement, DrawParamWordsWithOrWithoutPrefix) {
  // Case does not matter and one SDP_ prefix may be left out, but the rest has to match as a
  // whole: CLAMPED is not CLAMP, STRETCH_NUMBER is not STRETCH, and neither a second prefix nor a
  // leading blank is skipped. Unknown words give 0, so a caller cannot tell them from an empty
  // word.
  const struct {
    const wchar_t* word;
    DWORD flag;
  } cases[] = {
      {L"SDP_SCALE", SDP_SCALE},
      {L"REPEAT", SDP_REPEAT},
      {L"Stretch", SDP_STRETCH},
      {L"sdp_align_front", SDP_ALIGN_FRONT},
      {L"ALIGN_BACK", SDP_ALIGN_BACK},
      {L"sdp_clamp", SDP_CLAMP},
      {L"STRETCH_NUMBER", SDP_STRETCH_NUMBER},
      {L"SDP_STRETCH_NUMBER", SDP_STRETCH_NUMBER},
      {L"CLAMPED", 0},
      {L"SDP_", 0},
      {L"SDP_SDP_SCALE", 0},
      {L" SCALE", 0},
      {L"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BaseSprite::getDrawParamFromString(c.word), c.flag)
        << std::string(c.word, c.word + std::wcslen(c.word));
  }
}

}  // namespace
