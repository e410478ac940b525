#pragma once
// How a window is drawn: alpha and colour, the blend times of its mark layer,
// its textures with their draw types, and its depth key among its siblings.
// The record holds one reference on each texture it keeps, so a texture
// stays alive while any window, goal or template shows it.

#include <cstdint>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class Texture2D;
class TextureManager;

class GUIDrawOptions {
 public:
  enum TextureSlot : int {
    kTexNormal,
    kTexPress,
    kTexMark,
    kTexPressMark,
    kTexDisable,
    kTexShape,
    kTexBackground,
    kTextureSlotCount
  };

  GUIDrawOptions();
  // The copy takes a reference on every texture.
  GUIDrawOptions(const GUIDrawOptions& other);
  GUIDrawOptions& operator=(const GUIDrawOptions& other);
  ~GUIDrawOptions();

  // A "DRAWOPTIONS" node; absent keys keep their values, so a node read on
  // top of a template changes only what it names. Ends with loadTextures.
  void load(const XMLNode& node, TextureManager& textures);
  // Loads the node's inline "TEXTURE_2D_NODE" into `textures` (the
  // window's system's, the device's texture manager), then takes the
  // textures named by the "TEX_" keys from there; a name the manager does
  // not hold empties its slot.
  void loadTextures(const XMLNode& node, TextureManager& textures);

  Texture2D* getTexture(TextureSlot slot) const { return textures_[slot].get(); }
  // Releases the old texture and retains the new one; null empties the slot.
  void setTexture(TextureSlot slot, Texture2D* texture);
  Texture2D* getTexNormal() const { return textures_[kTexNormal].get(); }
  Texture2D* getTexMark() const { return textures_[kTexMark].get(); }
  Texture2D* getTexPressMark() const { return textures_[kTexPressMark].get(); }
  Texture2D* getTexDisable() const { return textures_[kTexDisable].get(); }
  void setTexNormal(Texture2D* texture) { setTexture(kTexNormal, texture); }
  void setTexDisable(Texture2D* texture) { setTexture(kTexDisable, texture); }
  void setTexBackground(Texture2D* texture) { setTexture(kTexBackground, texture); }
  void setDrawType(DWORD x, DWORD y);
  void releaseTextures();

  // The six layer textures (all but the background) with their part
  // rectangle, cross-blend switch and draw types, as one set.
  void takeLayerTextures(const GUIDrawOptions& source);
  // The background texture and its draw types.
  void takeBackground(const GUIDrawOptions& source);

  // `current` with alpha, colour and blend times blended from `start` to
  // `target` by t. The texture modes (0 keep the current textures, 1 start
  // then target, 2 current then target, 3 start then current) say where the
  // layer textures and the background come from; they switch after
  // half-way. Depth key and background part stay the current ones.
  static GUIDrawOptions interpolate(const GUIDrawOptions& start, const GUIDrawOptions& target,
                                    const GUIDrawOptions& current, double t, int textureMode,
                                    int backgroundMode);

  double alpha = 1.0;
  D3DXCOLOR modulateColor{1.0f, 1.0f, 1.0f, 1.0f};
  double activeBlend = 0.0;    // seconds for the mark layer to fade in
  double inactiveBlend = 0.0;  // and to fade out
  bool crossBlend = false;     // the normal layer fades out while the mark layer fades in
  RECT texPart{0, 0, 0, 0};    // set by program code only
  bool useTexPart = false;
  DWORD drawTypeX = 1;  // SCALE
  DWORD drawTypeY = 1;
  DWORD shapeDrawTypeX = 1;
  DWORD shapeDrawTypeY = 1;
  RECT backPart{0, 0, 0, 0};
  bool useBackPart = false;
  DWORD backDrawTypeX = 4;  // STRETCH
  DWORD backDrawTypeY = 4;
  std::uint32_t ebene = 0;  // depth key among siblings, lower drawn first

 private:
  void copyFrom(const GUIDrawOptions& other);

  Retained<Texture2D> textures_[kTextureSlotCount];
};

}  // namespace Zelvo
