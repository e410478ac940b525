#pragma once
// A named font description: face, size, weight, slant and whether its size
// follows the screen. The back ends make their own kinds of font from it
// (D3DXFont for system fonts, BitmapFont for glyph images).
//
// From a font node of the font file ("D3DXFONT", "BITMAPFONT"):
//   <D3DXFONT NAME="PauseFont" FONT_NAME="Arial" HEIGHT="40" WIDTH="0" ITALIC="0"
//             SIZE="700" SCALE_WITH_SCREEN="1" USE_FONT_RESOURCE="Zierschrift"/>
// Missing keys keep the defaults: "Arial", height 15, natural width,
// upright, weight 400, scaled with the screen (sizes then meant for a
// 1024 x 768 screen). The font keeps the font resource of the name
// "USE_FONT_RESOURCE" gives, or else of its face name, alive while it
// lives, so a face from a private font file finds its file by itself.
//
// changedSignal tells listeners (GUI labels) that the font's device object
// was made again, so that they lay their text out anew.

#include <string>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/FontContext.h>

namespace Zelvo {

class FontResourceHandle;
class XMLNode;

class Font : public NamedObject {
 public:
  // Follows the context's device's loss and reset (onLostDevice,
  // onResetDevice); the font resource comes from the context's manager.
  Font(const FontContext& context, const XMLNode* node);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() override;

  // Makes what the font draws with; at most once until something makes it
  // necessary again.
  virtual void create() = 0;
  virtual void onLostDevice() {}
  virtual void onResetDevice() {}
  virtual void setFaceName(const std::wstring& face) { faceName_ = face; }
  virtual void setHeight(const int& height) { height_ = height; }

  const std::wstring& getFaceName() const { return faceName_; }
  int getHeight() const { return height_; }
  int getWidth() const { return width_; }
  bool isItalic() const { return italic_; }
  int getWeight() const { return weight_; }
  bool isCreated() const { return created_; }
  bool getScaleWithScreen() const { return scaleWithScreen_; }
  FontResourceHandle* getFontResource() const { return fontResource_.get(); }
  // The device the font is made for.
  D3DInterface& getDevice() const { return device_; }

  sigslot::signal1<Font&> changedSignal;

 protected:
  D3DInterface& device_;
  std::wstring faceName_ = L"Arial";
  int height_ = 15;
  int width_ = 0;
  bool italic_ = false;
  int weight_ = 400;
  bool created_ = false;
  bool scaleWithScreen_ = true;

 private:
  Retained<FontResourceHandle> fontResource_;
};

}  // namespace Zelvo
