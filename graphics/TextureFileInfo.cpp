/*
 * Fills the texture parameter records from a "FILE_INFO" element. The member defaults are set
 * before a constructor body runs, so readCommon and the side reads only overwrite what the element
 * names. Each constructor adds the sides its texture form has; the volume form gets everything but
 * the depth from the plain one.
 */
#include "graphics/TextureFileInfo.h"

#include <core/XMLNodeReading.h>
#include <graphics/FormatNames.h>
#include <graphics/TextureFormatNames.h>

namespace Zelvo {
namespace {

// Value is deduced from both the lookup function and the target, so the two must agree in type.
// The lookup's result can be ignored because it writes only on a match.
template <class Value>
void readWord(const XMLNode& node, const wchar_t* key, bool (*lookUp)(const std::wstring&, Value&),
              Value& value) {
  std::wstring word;
  if (readAttribute(node, key, word)) {
    lookUp(word, value);
  }
}

// The OR of the flag words among the child's free texts.
DWORD readUsage(const XMLNode& usageNode) {
  DWORD usage = 0;
  for (unsigned int i = 0; i < usageNode.countProperties(); ++i) {
    DWORD flag = 0;
    if (getUsageFromString(usageNode.getProperty(i)->getValue(), flag)) {
      usage |= flag;
    }
  }
  return usage;
}

}  // namespace

void TextureFileInfoBase::readCommon(const XMLNode& node) {
  readSignedAttribute(node, L"MipLevels", mipLevels);
  // A "Usage" child replaces the whole flag set; if none of its words is known, usage becomes 0.
  if (const XMLNode* usageNode = node.getChild(L"Usage")) {
    usage = readUsage(*usageNode);
  }
  readWord(node, L"Pool", &getPoolFromString, pool);
  readWord(node, L"MipFilter", &getFilterFromString, mipFilter);
  readWord(node, L"Filter", &getFilterFromString, filter);
  if (const XMLAttribute* attribute = node.getAttribute(L"ColorKey")) {
    colorKey = attribute->getHex();
  }
  // Unlike the words above, the format is assigned whatever the lookup answers.
  if (const XMLAttribute* attribute = node.getAttribute(L"Format")) {
    format = getFormatFromString(attribute->getValue());
  }
}

TextureFileInfo::TextureFileInfo(const XMLNode& node) {
  readCommon(node);
  readSignedAttribute(node, L"Width", width);
  readSignedAttribute(node, L"Height", height);
}

TextureFileInfo3D::TextureFileInfo3D(const XMLNode& node) : TextureFileInfo(node) {
  readSignedAttribute(node, L"DEpth", depth);
}

TextureFileInfoCube::TextureFileInfoCube(const XMLNode& node) {
  readCommon(node);
  readSignedAttribute(node, L"Size", size);
}

}  // namespace Zelvo
