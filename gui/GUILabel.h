#pragma once
// The GUI's text element: one line or block of text inside the window's
// screen rectangle, a literal text or a localised one looked up by text id
// at every draw. The font and three styles are named; the style follows
// the pointer (blended from "normal" to "mark" by the mark blend of the
// label, or of its parent when the label passes activation up), and the
// "disabled" style replaces both while the label or an ancestor is
// disabled. Names that the font manager does not hold yet are looked up
// again at every draw and measure, so a font file loaded later still
// takes effect.
//
//   auto* label = new GUILabel(gui, L"Knopf_LABEL");  // a widget's caption
//   label->loadLabelParams(*node.getChild(L"LABEL_PARAMS"));
//   label->setTextID(L"START");
//   RECT needed = label->getTextRect();               // for fitting layouts
//
// The flags word carries the DrawText values (DT_CENTER, DT_WORDBREAK ...)
// and goes to the font manager unchanged. A label can show a text-entry
// cursor: a character inserted before the cursor position, or drawn right
// after the text's measured bounds when the position lies at or past its
// end (-1 always does).

#include <cstdint>
#include <string>

#include <graphics/FontStyle.h>
#include <gui/GUIWindow.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class D3DXFontInterface;
class Font;

class GUILabel : public GUIWindow {
 public:
  // CENTER | VCENTER | WORDBREAK.
  static constexpr std::uint32_t kDefaultFlags = 0x15;

  // The window from a "LABEL" node, its template's label settings, then
  // its "LABEL_PARAMS".
  GUILabel(GUISystem& system, const XMLNode& node);
  // A widget's caption: defaults only; font and styles resolve at the
  // first draw or measure.
  GUILabel(GUISystem& system, const std::wstring& name);
  // Shares the font; the text-changed signal starts unconnected.
  GUILabel(const GUILabel& other);
  ~GUILabel() override;

  GUIWindow* clone() const override;
  void drawSelf() override;
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  // The attributes of a "LABEL_PARAMS" node (absent ones keep their
  // values), a "FLAGS" child replacing the "FLAGS" attribute, then the
  // font and styles looked up anew.
  void loadLabelParams(const XMLNode& params);

  // Both emit textChanged, also when the text stays the same.
  void setText(const std::wstring& text);
  void setTextID(const std::wstring& id);
  // The text shown: the id's text in the current language (empty for an
  // unknown id), or the literal text.
  std::wstring getText() const;
  const std::wstring& getTextID() const { return textId_; }

  // Slot 0 normal, 1 mark, 2 disabled; a higher slot is ignored. A name
  // the font manager lacks keeps the slot's previous style.
  void setFontStyle(const std::wstring& name, std::uint32_t slot);
  void setFont(const std::wstring& name);
  void onFontCreated(Font& font);
  Font* getFont() const { return font_.get(); }
  const std::wstring& getFontName() const { return fontName_; }
  const std::wstring& getFontStyleName(std::uint32_t slot) const { return styleNames_[slot]; }

  std::uint32_t getFlags() const { return flags_; }
  void setFlags(std::uint32_t flags) { flags_ = flags; }

  // The rectangle (screen pixels) the text needs, measured unclipped from
  // the label's rectangle; the rectangle itself while there is no font.
  RECT getTextRect() { return measureText(getText()); }
  // The same for another text in the label's font, flags and style.
  RECT measureText(const std::wstring& text);

  void setCursorShown(bool shown) { cursorShown_ = shown; }
  void setCursorPos(std::int32_t position) { cursorPos_ = position; }
  void setCursorChar(wchar_t character) { cursorChar_ = character; }

  sigslot::signal1<GUILabel&> textChanged;

 private:
  // The font manager of the system that holds the label.
  D3DXFontInterface& fonts() const;
  void setDefaults();
  void releaseFont();
  // Looks up every style slot not found so far.
  void lookUpMissingStyles();
  // The normal and mark styles blended by the mark blend, or the disabled
  // style, after the late lookup.
  FontStyle chooseStyle();
  // Whether a font is held, trying the stored name again when not.
  bool haveFont();
  RECT pixelRect() const;
  void drawCursorAfter(const std::wstring& text, const RECT& box, const FontStyle& style);

  std::wstring fontName_ = L"default";
  std::wstring styleNames_[3] = {L"default", L"default", L"default"};
  std::uint32_t flags_ = kDefaultFlags;
  Retained<Font> font_;
  FontStyle styles_[3];
  bool styleFound_[3] = {false, false, false};
  bool usesTextId_ = false;
  std::wstring text_;
  std::wstring textId_;
  bool cursorShown_ = false;
  std::int32_t cursorPos_ = -1;
  wchar_t cursorChar_ = 0;
};

}  // namespace Zelvo
