#include "graphics/BitmapFont.h"

#include <core/XMLNode.h>
#include <graphics/BitmapFontData.h>
#include <graphics/D3DXFontInterface.h>

namespace Zelvo {

BitmapFont::BitmapFont(const XMLNode* node) : Font(node) {
  const XMLAttribute* name = node ? node->getAttribute(L"BITMAPFONT_DATA") : nullptr;
  if (!name) {
    return;
  }
  data_ = D3DXFontInterface::getInstance()->getBitmapFontInterface().findFontData(name->getValue());
  if (data_) {
    data_->retain();
  }
}

BitmapFont::~BitmapFont() {
  if (data_) {
    data_->release();
  }
}

}  // namespace Zelvo
