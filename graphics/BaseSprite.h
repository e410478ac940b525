#pragma once
// The interface all 2D drawing goes through: between a Begin and an End,
// rectangles of textures with a position, size, rotation and colour.
//
//   BaseSprite& sprite = *D3DInterface::getInstance()->getSprite();
//   sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);             // begins nest
//   BaseSprite::SpriteDrawRect placement(D3DXVECTOR2(100, 50), D3DXVECTOR2(256, 64), 30.0f,
//                                        D3DXVECTOR2(0.5f, 0.5f),
//                                        BaseSprite::SpriteDrawRect::RELATIV);
//   sprite.draw(texture, nullptr, placement, SDP_REPEAT, SDP_SCALE, 0xFFFFFFFF);
//   sprite.drawInRect(texture, &part, FloatRect(0, 0, 64, 64), SDP_STRETCH, SDP_STRETCH, colour);
//   sprite.End();
//
// A renderer supplies the low-level draw2D and draw3D; the high-level draw
// and drawInRect are built on draw2D here. draw places the texture by a
// SpriteDrawRect and fills it as the two flag words say (SpriteDrawParams.h),
// in one piece or many (SpriteQuadBuilder.h); drawInRect does the same into
// an unturned rectangle. Every draw answers whether something was drawn.
// Colours are D3DCOLOR 0xAARRGGBB.

#include <string>
#include <vector>

#include <core/sigslot.h>
#include <graphics/FloatRect.h>
#include <graphics/My2DQuad.h>
#include <graphics/SpriteDrawParams.h>
#include <graphics/SpriteQuadBuilder.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMatrix.h>

namespace Zelvo {

class Effect;
class Texture2D;
class XMLNode;

class BaseSprite : public sigslot::has_slots<> {
 public:
  // Where a sprite lies on the screen, how large it is and how it is
  // turned. position is the rectangle's top-left corner before the turn;
  // a negative size mirrors the texture in that direction; rotation is in
  // degrees, clockwise on the screen, about rotationCenter, which is
  // relative to position unless params says otherwise.
  //
  // Placements add, subtract and scale field by field (rotation in degrees
  // like the rest; params from the left operand), so that they can be
  // blended.
  class SpriteDrawRect {
   public:
    enum Params : DWORD {
      RELATIV = 1,                // rotationCenter is a fraction of size
      FROM_SCREEN = 2,            // rotationCenter is in screen coordinates
      MOVE_ROTCENTER_TO_POS = 4,  // the rectangle moves so that the centre lands on position
    };

    SpriteDrawRect() = default;
    SpriteDrawRect(const D3DXVECTOR2& position, const D3DXVECTOR2& size, float rotation,
                   const D3DXVECTOR2& rotationCenter, DWORD params);
    // Position and size from the rectangle's corners.
    SpriteDrawRect(const RECT& rect, float rotation, const D3DXVECTOR2& rotationCenter,
                   DWORD params);

    SpriteDrawRect operator+(const SpriteDrawRect& other) const;
    SpriteDrawRect operator-(const SpriteDrawRect& other) const;
    SpriteDrawRect operator*(float factor) const;

    // Reads the attributes "POSITION", "SIZE", "ROTATION_CENTER" (up to
    // four numbers: x, y, then factors for x and y), "ROTATION" (degrees)
    // and "PARAMS" (RELATIV unless the words "ABSOLUT", "RELATIV",
    // "FROM_SCREEN", "MOVE_ROTCENTER_TO_POS" say otherwise). An absent
    // attribute leaves its field as it is.
    void load(const XMLNode& node);

    D3DXVECTOR2 position;
    D3DXVECTOR2 size;
    D3DXVECTOR2 rotationCenter;
    float rotation = 0.0f;
    DWORD params = 0;
  };

  ~BaseSprite() override = default;

  // The placement's matrix: it takes a point of the unturned rectangle,
  // measured in pixels from its top-left corner, to its place on screen.
  static D3DXMATRIX getTransform(const SpriteDrawRect& rect);
  // The placed rectangle's corners: top-left, top-right, bottom-right,
  // bottom-left, for hit tests.
  static My2DQuad getQuad(const SpriteDrawRect& rect);
  static FloatRect getBoundingRect(const SpriteDrawRect& rect);
  // The flag of a node-file word, upper-cased first ("clamp" and
  // "SDP_CLAMP" are SDP_CLAMP); 0 for any other word.
  static DWORD getDrawParamFromString(const std::wstring& word);

  virtual bool init() = 0;
  // `effect` is for renderers that draw with one.
  virtual bool Begin(const DWORD& flags, Effect* effect) = 0;
  virtual bool End() = 0;
  virtual void resume() = 0;
  virtual void suspend() = 0;
  virtual void onLostDevice() {}
  virtual void onResetDevice() {}

  // A null texture draws nothing; a null source is the whole texture.
  virtual bool draw(Texture2D* texture, const RECT* source, const SpriteDrawRect& rect,
                    const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour);
  // False for a null texture or without a source rectangle.
  virtual bool draw(IDirect3DTexture9* texture, const RECT* source, const SpriteDrawRect& rect,
                    const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour);
  virtual bool drawInRect(Texture2D* texture, const RECT* source, const FloatRect& target,
                          const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour);
  virtual bool drawInRect(IDirect3DTexture9* texture, const RECT* source, const FloatRect& target,
                          const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour);

  // The source rectangle at its size times `scale`, turned by `rotation`
  // (radians) about `rotationCenter`, then moved by `translation`; null
  // vectors are no scaling, the origin and no move. This renderer draws
  // nothing. The overloads for a Texture2D draw its Direct3D texture, the
  // whole of it for a null source; a null texture draws nothing.
  virtual bool draw2D(Texture2D* texture, const RECT* source, const D3DXVECTOR2* scale,
                      const D3DXVECTOR2* rotationCenter, const float& rotation,
                      const D3DXVECTOR2* translation, const D3DCOLOR& colour);
  virtual bool draw2D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR2* scale,
                      const D3DXVECTOR2* rotationCenter, const float& rotation,
                      const D3DXVECTOR2* translation, const D3DCOLOR& colour);
  virtual bool draw3D(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3* scale,
                      const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
                      const D3DXVECTOR3* centre, const D3DCOLOR& colour);
  virtual bool draw3D(Texture2D* texture, const RECT* source, const D3DXVECTOR3* scale,
                      const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation,
                      const D3DXVECTOR3* centre, const D3DCOLOR& colour);

 private:
  // draw's pieces, kept with their memory from draw to draw.
  std::vector<SpritePiece> pieces_;
};

}  // namespace Zelvo
