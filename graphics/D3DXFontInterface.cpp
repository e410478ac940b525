/*
 * Routes font lookups and text drawing to two back ends and draws system fonts itself. Loading
 * fills the styles, font resources and fonts; createFonts then makes the fonts of both back ends.
 * Each lookup or draw walks backEnds_ from the end and stops at the first back end that knows the
 * font. System text ends in drawByFont, which waits for the font files and draws one pass after
 * another through the device interface's sprite.
 */
#include "graphics/D3DXFontInterface.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFont.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FontRegistry.h>
#include <graphics/FontResourceHandle.h>
#include <graphics/FontStyle.h>
#include <graphics/FontText.h>
#include <platform/d3dx9/D3DXFont.h>

namespace Zelvo {
namespace {

// The creator's reference goes once the list has taken its own, so a
// refused object is gone at once.
template <class T, class Add>
void addMade(T* made, Add add) {
  const Retained<T> held = Retained<T>::adopt(made);
  add(made);
}

}  // namespace

D3DXFontInterface* D3DXFontInterface::getInstance() {
  static D3DXFontInterface instance(*D3DInterface::getInstance());
  return &instance;
}

// The bitmap back end stands last because the loops run backwards, which lets it answer first. The
// list holds plain pointers to this object and its member, so it owns neither.
D3DXFontInterface::D3DXFontInterface(D3DInterface& device)
    : FontDrawInterface(FontContext{device, *this}),
      bitmapFonts_(FontContext{device, *this}),
      backEnds_{this, &bitmapFonts_} {}

D3DXFontInterface::~D3DXFontInterface() {
  releaseEverything();
}

void D3DXFontInterface::releaseEverything() {
  // Fonts go before the font resources, since a system font may use a face from one of those
  // files.
  for (auto backEnd = backEnds_.rbegin(); backEnd != backEnds_.rend(); ++backEnd) {
    (*backEnd)->clearFonts();
  }
  releaseAll(resources_);
  releaseAll(styles_);
}

void D3DXFontInterface::clearAll() {
  releaseEverything();
  // Each back end has its own flag, and both must be cleared, or fonts added later would be made
  // before the next createFonts.
  fontsCreated_ = false;
  bitmapFonts_.fontsCreated_ = false;
}

void D3DXFontInterface::load(XMLNode& fileRoot) {
  for (const XMLNode& node : childrenNamed(fileRoot, L"FONTSTYLE")) {
    addMade(new FontStyle(&node), [this](FontStyle* style) { addFontStyle(style); });
  }
  // Resources are read before the system fonts: once createFonts has run, a font is made as soon
  // as it is added and needs its face by then.
  for (const XMLNode& node : childrenNamed(fileRoot, L"FONT_RESOURCE")) {
    addMade(new FontResourceHandle(&node),
            [this](FontResourceHandle* resource) { addFontResource(resource); });
  }
  loadFonts(fileRoot);
  bitmapFonts_.loadFonts(fileRoot);
}

void D3DXFontInterface::loadFonts(XMLNode& fileRoot) {
  for (const XMLNode& node : childrenNamed(fileRoot, L"D3DXFONT")) {
    addMade(new D3DXFont(context_, &node), [this](Font* font) { addFont(font); });
  }
}

void D3DXFontInterface::createFonts() {
  createOwnFonts();
  bitmapFonts_.createOwnFonts();
}

Font* D3DXFontInterface::getFont(const std::wstring& name) {
  for (auto backEnd = backEnds_.rbegin(); backEnd != backEnds_.rend(); ++backEnd) {
    if (Font* font = (*backEnd)->findFont(name)) {
      return font;
    }
  }
  return nullptr;
}

FontStyle* D3DXFontInterface::getFontStyle(const std::wstring& name) {
  return findByName(styles_, name);
}

FontResourceHandle* D3DXFontInterface::findFontResource(const std::wstring& name) {
  return findByName(resources_, name);
}

bool D3DXFontInterface::addFontStyle(FontStyle* style) {
  return addNamed(styles_, style);
}

bool D3DXFontInterface::addFontResource(FontResourceHandle* resource) {
  return addNamed(resources_, resource);
}

bool D3DXFontInterface::fontFilesSettled() const {
  // With no resources at all this is true.
  return std::all_of(
      resources_.begin(), resources_.end(),
      [](const Retained<FontResourceHandle>& resource) { return resource->isSettled(); });
}

void D3DXFontInterface::waitForFontFiles() {
  for (const Retained<FontResourceHandle>& resource : resources_) {
    resource->waitUntilSettled();
  }
}

void D3DXFontInterface::drawTextWithFontName(const std::wstring& fontName, const std::wstring& text,
                                             RECT& rect, DWORD format,
                                             const std::wstring& styleName) {
  for (auto backEnd = backEnds_.rbegin(); backEnd != backEnds_.rend(); ++backEnd) {
    if ((*backEnd)->hasFont(fontName)) {
      (*backEnd)->drawByNames(fontName, text, rect, format, styleName);
      return;
    }
  }
}

void D3DXFontInterface::drawText(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                                 const FontStyle& style) {
  for (auto backEnd = backEnds_.rbegin(); backEnd != backEnds_.rend(); ++backEnd) {
    if ((*backEnd)->acceptsFont(font)) {
      (*backEnd)->drawByFont(font, text, rect, format, style);
      return;
    }
  }
}

bool D3DXFontInterface::acceptsFont(Font* font) {
  // The cast gives null for a null font as well as for another kind, so both are refused.
  return dynamic_cast<D3DXFont*>(font) != nullptr;
}

bool D3DXFontInterface::acceptsText(FontText* text) {
  return text && acceptsFont(text->font);
}

// Each pass draws the whole text; the halo and shadow passes into moved
// copies of the rectangle, the text pass into the caller's own, where a
// measure answers.
void D3DXFontInterface::drawByFont(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                                   const FontStyle& style) {
  auto* systemFont = dynamic_cast<D3DXFont*>(font);
  ID3DXFont* d3dxFont = systemFont ? systemFont->getD3DXFont() : nullptr;
  D3DXSprite* sprite = context_.device.getSprite();
  // A font whose creation failed has no object. The rectangle then stays as it was, even when a
  // measure was asked for.
  if (!d3dxFont || !sprite) {
    return;
  }
  waitForFontFiles();
  // Only a batch begun here is ended here; a caller's running batch stays open for its further
  // sprites.
  const bool ownBatch = !sprite->isDrawing();
  if (ownBatch) {
    sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  }
  ID3DXSprite* target = sprite->getD3DXSprite();
  D3DXMATRIX kept;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  if (target) {
    // The rectangle is in screen pixels, so a transform left by an earlier sprite would shift or
    // scale the text. It is set aside here and put back after the passes for whoever draws next in
    // the batch.
    target->GetTransform(&kept);
    target->SetTransform(&identity);
  }
  const std::vector<FontPass> passes = style.getPasses();
  for (std::size_t i = 0; i < passes.size(); ++i) {
    // With three passes, 0 and 1 draw into copies and 2 is the text. As DT_CALCRECT changes the
    // rectangle it is given, the text pass has to come last, so that each copy is moved from the
    // caller's original values.
    const bool textPass = i + 1 == passes.size();
    RECT moved = passes[i].moved(rect);
    d3dxFont->DrawTextW(target, text.c_str(), -1, textPass ? &rect : &moved, format,
                        passes[i].colour);
  }
  if (target) {
    target->SetTransform(&kept);
  }
  if (ownBatch) {
    sprite->End();
  }
}

}  // namespace Zelvo
