/*
 * Copies, loads and blends the record of how a window is drawn: its textures, colour, alpha and
 * drawing flags. Texture changes go through setTexture, which exchanges the slot's reference.
 * Copying is split into the plain values, the layer textures with their flags, and the background
 * with its flags. interpolate uses the last two on their own, so that textures switch as a set at
 * half-way while the numbers change gradually.
 */
#include "gui/GUIDrawOptions.h"

#include <string>

#include <core/XMLNodeReading.h>
#include <graphics/BaseSprite.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

// The "TEX_" keys in the order they are read.
struct TextureKey {
  const wchar_t* key;
  GUIDrawOptions::TextureSlot slot;
};
// A new slot needs a row here to be loadable, and a place in takeLayerTextures or takeBackground
// to be copied.
constexpr TextureKey kTextureKeys[] = {
    {L"TEX_NORMAL", GUIDrawOptions::kTexNormal},
    {L"TEX_MARK", GUIDrawOptions::kTexMark},
    {L"TEX_PRESS", GUIDrawOptions::kTexPress},
    {L"TEX_PRESS_MARK", GUIDrawOptions::kTexPressMark},
    {L"TEX_DISABLE", GUIDrawOptions::kTexDisable},
    {L"TEX_SHAPE", GUIDrawOptions::kTexShape},
    {L"TEX_BACKGROUND", GUIDrawOptions::kTexBackground},
};

void readDrawFlags(const XMLAttribute* attribute, DWORD& field) {
  if (!attribute) {
    return;
  }
  // Starts from 0, so the words replace the old flags instead of adding to them. An attribute
  // without words clears the field, while a missing one leaves it alone.
  DWORD flags = 0;
  for (const std::wstring& word : splitWords(attribute->getValue())) {
    flags |= BaseSprite::getDrawParamFromString(word);
  }
  field = flags;
}

void readDrawTypes(const XMLNode& node, const wchar_t* child, DWORD& x, DWORD& y) {
  if (const XMLNode* types = node.getChild(child)) {
    readDrawFlags(types->getAttribute(L"X"), x);
    readDrawFlags(types->getAttribute(L"Y"), y);
  }
}

double blend(double start, double target, double t) {
  // From 0.2 to 0.8 at t = 0.25 this gives 0.35. t is not clamped, so a value outside 0 to 1
  // overshoots.
  return start + (target - start) * t;
}

float blend(float start, float target, double t) {
  // The casts select the double overload; without them this function would call itself without
  // end.
  return static_cast<float>(blend(static_cast<double>(start), static_cast<double>(target), t));
}

// Where a texture mode takes its textures from before and after half-way;
// null for the mode that keeps the current ones.
const GUIDrawOptions* textureSource(int mode, double t, const GUIDrawOptions& start,
                                    const GUIDrawOptions& target, const GUIDrawOptions& current) {
  // Exactly half-way still counts as the first half.
  const bool firstHalf = t <= 0.5;
  // The numbers are those of GUIAnimationsGoal::TextureMode and have to change along with it.
  // kStatic and unknown values end in the default.
  switch (mode) {
    case 1:
      return firstHalf ? &start : &target;
    case 2:
      return firstHalf ? &current : &target;
    case 3:
      return firstHalf ? &start : &current;
    default:
      return nullptr;
  }
}

}  // namespace

GUIDrawOptions::GUIDrawOptions() = default;

GUIDrawOptions::GUIDrawOptions(const GUIDrawOptions& other) {
  copyFrom(other);
}

GUIDrawOptions& GUIDrawOptions::operator=(const GUIDrawOptions& other) {
  copyFrom(other);
  return *this;
}

GUIDrawOptions::~GUIDrawOptions() {
  releaseTextures();
}

void GUIDrawOptions::copyFrom(const GUIDrawOptions& other) {
  // Copying is written by hand, so a new field must be added here or in one of the two take
  // methods, or copies will silently lack it.
  alpha = other.alpha;
  modulateColor = other.modulateColor;
  activeBlend = other.activeBlend;
  inactiveBlend = other.inactiveBlend;
  backPart = other.backPart;
  useBackPart = other.useBackPart;
  ebene = other.ebene;
  takeLayerTextures(other);
  takeBackground(other);
}

void GUIDrawOptions::setTexture(TextureSlot slot, Texture2D* texture) {
  // Retained before the old one goes, so that setting the texture a slot
  // holds already (or copying a record onto itself) never frees it.
  textures_[slot].reset(texture);
}

void GUIDrawOptions::setDrawType(DWORD x, DWORD y) {
  drawTypeX = x;
  drawTypeY = y;
}

void GUIDrawOptions::releaseTextures() {
  for (int slot = 0; slot < kTextureSlotCount; ++slot) {
    setTexture(static_cast<TextureSlot>(slot), nullptr);
  }
}

void GUIDrawOptions::takeLayerTextures(const GUIDrawOptions& source) {
  for (TextureSlot slot :
       {kTexDisable, kTexNormal, kTexPress, kTexMark, kTexPressMark, kTexShape}) {
    // The background slot is left out on purpose, since it has a mode of its own in a blend. The
    // texture part, cross-blend and draw types below go with these slots, so a switch of textures
    // never leaves them with the flags of another record.
    setTexture(slot, source.textures_[slot].get());
  }
  useTexPart = source.useTexPart;
  texPart = source.texPart;
  crossBlend = source.crossBlend;
  drawTypeX = source.drawTypeX;
  drawTypeY = source.drawTypeY;
  shapeDrawTypeX = source.shapeDrawTypeX;
  shapeDrawTypeY = source.shapeDrawTypeY;
}

void GUIDrawOptions::takeBackground(const GUIDrawOptions& source) {
  setTexture(kTexBackground, source.textures_[kTexBackground].get());
  backDrawTypeX = source.backDrawTypeX;
  backDrawTypeY = source.backDrawTypeY;
}

void GUIDrawOptions::load(const XMLNode& node, TextureManager& textures) {
  readAttribute(node, L"ALPHA", alpha);
  readAttribute(node, L"ACTIVE_BLEND", activeBlend);
  readAttribute(node, L"INACTIVE_BLEND", inactiveBlend);
  readHexColor(node, L"MODULATE_COLOR", modulateColor);
  readAttribute(node, L"EBENE", ebene);
  readAttribute(node, L"CROSSBLEND", crossBlend);
  readDrawTypes(node, L"DRAW_TYPE", drawTypeX, drawTypeY);
  readDrawTypes(node, L"SHAPE_DRAW_TYPE", shapeDrawTypeX, shapeDrawTypeY);
  readDrawTypes(node, L"BACK_DRAW_TYPE", backDrawTypeX, backDrawTypeY);
  loadTextures(node, textures);
}

void GUIDrawOptions::loadTextures(const XMLNode& node, TextureManager& textures) {
  if (const XMLNode* inline2D = node.getChild(L"TEXTURE_2D_NODE")) {
    // Comes before the keys are read, so that they can name textures defined in this node.
    textures.load(*inline2D, TextureSizeLimits(0, 0xFFFFFFFF, true, true));
  }
  for (const TextureKey& entry : kTextureKeys) {
    // A missing key keeps the slot's texture, so a node may replace just some of them.
    if (const XMLAttribute* name = node.getAttribute(entry.key)) {
      setTexture(entry.slot, textures.getTexture2D(name->getValue()));
    }
  }
}

GUIDrawOptions GUIDrawOptions::interpolate(const GUIDrawOptions& start,
                                           const GUIDrawOptions& target,
                                           const GUIDrawOptions& current, double t, int textureMode,
                                           int backgroundMode) {
  // Starts from the current record, so whatever is neither blended nor taken below keeps its
  // current value: ebene, backPart and useBackPart, and the textures when their mode is 0.
  GUIDrawOptions result = current;
  result.alpha = blend(start.alpha, target.alpha, t);
  result.modulateColor.r = blend(start.modulateColor.r, target.modulateColor.r, t);
  result.modulateColor.g = blend(start.modulateColor.g, target.modulateColor.g, t);
  result.modulateColor.b = blend(start.modulateColor.b, target.modulateColor.b, t);
  result.modulateColor.a = blend(start.modulateColor.a, target.modulateColor.a, t);
  result.activeBlend = blend(start.activeBlend, target.activeBlend, t);
  result.inactiveBlend = blend(start.inactiveBlend, target.inactiveBlend, t);
  // With mode 1, t = 0.4 takes the start's layers and t = 0.6 the target's, in one step and
  // without mixing.
  if (const GUIDrawOptions* layers = textureSource(textureMode, t, start, target, current)) {
    result.takeLayerTextures(*layers);
  }
  // Chosen separately from the layers, so the background can stay as it is while they switch.
  if (const GUIDrawOptions* back = textureSource(backgroundMode, t, start, target, current)) {
    result.takeBackground(*back);
  }
  return result;
}

}  // namespace Zelvo
