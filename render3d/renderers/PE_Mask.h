#pragma once
// A configurable blend of two images through a third: source, destination
// and mask are each a colour, the extra image, the kept image or the
// current one, and each may be inverted; source and destination may
// swap, and alpha may blend. The settings reach the shader through the
// general parameters:
//   vector 1, 2, 3   the colours of source, destination and mask
//   vector 4         1 where source, destination, mask are inverted, w swap
//   vector 5         x, y, z alpha overwrites of the three (-1: keep), w -1
//                    to use only the mask's alpha, 1 its colour
//   floats 1-3       what each of the three is (0 colour, 1 extra,
//                    2 original, 3 actual); float 4 1 for alpha blending
//
// "MASK_PARAMS" keys: "SRC_COLOR", "DST_COLOR", "MASK_COLOR" (hex ARGB),
// "SRC_ALPHA_OVERWRITE", "DST_ALPHA_OVERWRITE", "MASK_ALPHA_OVERWRITE",
// "USE_ONLY_MASK_ALPHA", "SRC", "DST", "MASK" ("COLOR", "EXTRA",
// "ORIGINAL", "ACTUAL"), "MODIFIERS" (a list of "INV_SRC", "INV_DST",
// "INV_MASK", "SWAP", "SRC", "DST", "MASK" (not inverted), "ALPHABLEND",
// "NO_ALPHABLEND"; later items win).

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_Mask : public PostEffect {
 public:
  enum Source : int { kColor = 0, kExtra = 1, kOriginal = 2, kActual = 3 };

  PE_Mask(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);

  PostEffect* clone() const override;

  int getSrcKind() const { return srcKind; }
  int getDstKind() const { return dstKind; }
  int getMaskKind() const { return maskKind; }
  bool isSrcInverted() const { return invSrc; }
  bool isDstInverted() const { return invDst; }
  bool isMaskInverted() const { return invMask; }
  bool isSwapped() const { return swap; }
  bool isAlphaBlend() const { return alphaBlend; }

 private:
  PE_Mask(const PE_Mask& other) = default;

  void readParams(const XMLNode& node);
  void readModifiers(const XMLNode& node);
  // Stores a flag and its component of vector 4.
  void setFlag(bool& flag, int component, bool on);

  int srcKind = kColor;
  int dstKind = kColor;
  int maskKind = kColor;
  bool invSrc = false;
  bool invDst = false;
  bool invMask = false;
  bool swap = false;
  bool alphaBlend = false;
};

}  // namespace Zelvo
