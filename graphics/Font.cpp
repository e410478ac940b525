#include <graphics/Font.h>

#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/FontResourceHandle.h>

namespace Zelvo {

Font::Font(const XMLNode* node) : NamedObject(node) {
  if (node) {
    if (const XMLAttribute* value = node->getAttribute(L"FONT_NAME"))
      faceName_ = value->getValue();
    if (const XMLAttribute* value = node->getAttribute(L"HEIGHT"))
      height_ = value->getInt();
    if (const XMLAttribute* value = node->getAttribute(L"WIDTH"))
      width_ = value->getInt();
    if (const XMLAttribute* value = node->getAttribute(L"ITALIC"))
      italic_ = value->getBool();
    if (const XMLAttribute* value = node->getAttribute(L"SIZE"))
      weight_ = value->getInt();
    if (const XMLAttribute* value = node->getAttribute(L"SCALE_WITH_SCREEN"))
      scaleWithScreen_ = value->getBool();
  }
  const XMLAttribute* resourceName = node ? node->getAttribute(L"USE_FONT_RESOURCE") : nullptr;
  fontResource_ = D3DXFontInterface::getInstance()->findFontResource(
      resourceName ? resourceName->getValue() : faceName_);
  if (fontResource_)
    fontResource_->retain();
  // Through the virtual operations, so that a font kind's own are reached.
  D3DInterface::getInstance()->followLossAndReset(this);
}

Font::~Font() {
  if (fontResource_)
    fontResource_->release();
}

}  // namespace Zelvo
