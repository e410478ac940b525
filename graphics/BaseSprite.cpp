/*
 * Turns placement rectangles and fill requests into single textured pieces and sends each to
 * draw2D. draw transforms a SpriteDrawRect into an origin and two axes, lets SpriteQuadBuilder
 * make the pieces and forwards them through drawPieces; drawInRect does the same for a plain
 * rectangle. The Texture2D overloads only unwrap the texture and supply its full rectangle when no
 * source is given. The draw2D and draw3D versions taking a Direct3D texture draw nothing here and
 * return false.
 */
#include "graphics/BaseSprite.h"

#include <array>
#include <vector>

#include <core/Angles.h>
#include <graphics/SpriteQuadBuilder.h>
#include <graphics/SpriteTransform.h>
#include <graphics/Texture2D.h>

namespace Zelvo {
namespace {

bool drawPieces(BaseSprite& sprite, IDirect3DTexture9* texture,
                const std::vector<SpritePiece>& pieces, const D3DCOLOR& colour) {
  bool drawn = false;
  for (const SpritePiece& piece : pieces) {
    // No short circuit: every piece is sent even after one has drawn, and one success is enough
    // for true. An empty list gives false.
    drawn |= sprite.draw2D(texture, &piece.source, &piece.scale, &piece.rotationCenter,
                           piece.rotation, &piece.translation, colour);
  }
  return drawn;
}

// The node-file words of the draw flags; each is also accepted with "SDP_"
// in front.
struct DrawParamWord {
  const wchar_t* word;
  DWORD flag;
};
constexpr std::array<DrawParamWord, 7> kDrawParamWords{{
    {L"SCALE", SDP_SCALE},
    {L"REPEAT", SDP_REPEAT},
    {L"STRETCH", SDP_STRETCH},
    {L"ALIGN_FRONT", SDP_ALIGN_FRONT},
    {L"ALIGN_BACK", SDP_ALIGN_BACK},
    {L"CLAMP", SDP_CLAMP},
    {L"STRETCH_NUMBER", SDP_STRETCH_NUMBER},
}};

}  // namespace

D3DXMATRIX BaseSprite::getTransform(const SpriteDrawRect& rect) {
  D3DXVECTOR2 centre = rect.rotationCenter;
  D3DXVECTOR2 position = rect.position;
  // The order of the three steps matters. With size 100 x 50, a RELATIV centre of (0.5, 0.5)
  // becomes (50, 25). FROM_SCREEN expects a centre in the same coordinates as the position and
  // makes it relative to that. MOVE_ROTCENTER_TO_POS then shifts the position, say from (200, 100)
  // to (150, 75), so that the centre itself lands on (200, 100).
  if (rect.params & SpriteDrawRect::RELATIV) {
    centre = {centre.x * rect.size.x, centre.y * rect.size.y};
  }
  if (rect.params & SpriteDrawRect::FROM_SCREEN) {
    centre -= position;
  }
  if (rect.params & SpriteDrawRect::MOVE_ROTCENTER_TO_POS) {
    position -= centre;
  }
  return spriteTransform2D(nullptr, &centre, rect.rotation * kRadiansPerDegree, &position);
}

My2DQuad BaseSprite::getQuad(const SpriteDrawRect& rect) {
  const D3DXMATRIX transform = getTransform(rect);
  const float w = rect.size.x;
  const float h = rect.size.y;
  // The transform has no scaling, so the corners carry the full size.
  const D3DXVECTOR2 corners[4] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
  D3DXVECTOR2 placed[4];
  D3DXVec2TransformCoordArray(placed, sizeof(D3DXVECTOR2), corners, sizeof(D3DXVECTOR2), &transform,
                              4);
  return My2DQuad(placed[0], placed[1], placed[2], placed[3]);
}

FloatRect BaseSprite::getBoundingRect(const SpriteDrawRect& rect) {
  // Upright around the turned quad: 100 x 50 turned by 90 degrees gives 50 x 100.
  return getQuad(rect).getBounds();
}

// Takes one word at a time: "sdp_scale" and "Scale" both give SDP_SCALE, while an unknown or empty
// word, or several joined together, gives 0.
DWORD BaseSprite::getDrawParamFromString(const std::wstring& word) {
  std::wstring upper = word;
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  for (const DrawParamWord& entry : kDrawParamWords) {
    if (upper == entry.word || upper == std::wstring(L"SDP_") + entry.word) {
      return entry.flag;
    }
  }
  return 0;
}

bool BaseSprite::draw(Texture2D* texture, const RECT* source, const SpriteDrawRect& rect,
                      const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) {
  if (!texture) {
    return false;
  }
  const RECT whole = texture->getRect();
  return draw(texture->getD3DTexture(), source ? source : &whole, rect, flagsX, flagsY, colour);
}

bool BaseSprite::draw(IDirect3DTexture9* texture, const RECT* source, const SpriteDrawRect& rect,
                      const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) {
  if (!texture || !source) {
    return false;
  }
  const D3DXMATRIX transform = getTransform(rect);
  const D3DXVECTOR2 units[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  const D3DXVECTOR2 origin;
  SpriteFrame frame;
  D3DXVec2TransformCoord(&frame.origin, &origin, &transform);
  D3DXVECTOR2 axes[2];
  // Transformed as directions, without the translation: at 90 degrees the axes become (0, 1) and
  // (-1, 0).
  D3DXVec2TransformNormalArray(axes, sizeof(D3DXVECTOR2), units, sizeof(D3DXVECTOR2), &transform,
                               2);
  frame.axisX = axes[0];
  frame.axisY = axes[1];
  frame.width = rect.size.x;
  frame.height = rect.size.y;
  frame.rotation = rect.rotation * kRadiansPerDegree;
  // pieces_ is a member, so a draw2D that called draw on the same sprite would change the list
  // while drawPieces walks it.
  SpriteQuadBuilder::placePieces(frame, *source, flagsX, flagsY, pieces_);
  return drawPieces(*this, texture, pieces_, colour);
}

bool BaseSprite::drawInRect(Texture2D* texture, const RECT* source, const FloatRect& target,
                            const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) {
  if (!texture) {
    return false;
  }
  const RECT whole = texture->getRect();
  return drawInRect(texture->getD3DTexture(), source ? source : &whole, target, flagsX, flagsY,
                    colour);
}

bool BaseSprite::drawInRect(IDirect3DTexture9* texture, const RECT* source, const FloatRect& target,
                            const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) {
  if (!texture || !source) {
    return false;
  }
  const SpriteQuadBuilder::Fill fill =
      SpriteQuadBuilder::fillPieces(target, *source, flagsX, flagsY);
  const bool drawn = drawPieces(*this, texture, fill.pieces, colour);
  // The draws decide the result only when the fill says so; otherwise it is true even if no piece
  // was drawn.
  return fill.fromDraws ? drawn : true;
}

bool BaseSprite::draw2D(Texture2D* texture, const RECT* source, const D3DXVECTOR2* scale,
                        const D3DXVECTOR2* rotationCenter, const float& rotation,
                        const D3DXVECTOR2* translation, const D3DCOLOR& colour) {
  if (!texture) {
    return false;
  }
  const RECT whole = texture->getRect();
  return draw2D(texture->getD3DTexture(), source ? source : &whole, scale, rotationCenter, rotation,
                translation, colour);
}

bool BaseSprite::draw2D(IDirect3DTexture9*, const RECT*, const D3DXVECTOR2*, const D3DXVECTOR2*,
                        const float&, const D3DXVECTOR2*, const D3DCOLOR&) {
  return false;
}

bool BaseSprite::draw3D(IDirect3DTexture9*, const RECT*, const D3DXVECTOR3*, const D3DXQUATERNION*,
                        const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DCOLOR&) {
  return false;
}

bool BaseSprite::draw3D(Texture2D* texture, const RECT* source, const D3DXVECTOR3* scale,
                        const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
                        const D3DXVECTOR3* centre, const D3DCOLOR& colour) {
  if (!texture) {
    return false;
  }
  // whole lives only for this call, so draw3D must not keep the source pointer.
  const RECT whole = texture->getRect();
  return draw3D(texture->getD3DTexture(), source ? source : &whole, scale, rotation, translation,
                centre, colour);
}

}  // namespace Zelvo
