/*
 * Translates the mask settings of a node into the shader's general vectors and floats. All of it
 * happens during construction: the base reads the general parameters, the constructor resets the
 * slots with a fixed meaning, and readParams and readModifiers then fill them. Sources and flags
 * are also kept as members for the getters, so both copies must change together.
 */
#include "render3d/renderers/PE_Mask.h"

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>

namespace Zelvo {

namespace {

constexpr int kMaskColors = 0;     // vectors 0-2: source, destination, mask colour
constexpr int kMaskModifiers = 3;  // vector 3: inversions and swap
constexpr int kMaskAlpha = 4;      // vector 4: alpha overwrites, mask alpha only
constexpr int kMaskBlend = 3;      // float 3: alpha blending

D3DXVECTOR4 maskColorOf(std::uint32_t argb) {
  // The shader wants red, green, blue, alpha from 0 to 1, while the number holds alpha in its top
  // byte: 0x80FF0000 becomes (1, 0, 0, 0.502).
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
          static_cast<float>(argb >> 24) / 255.0f};
}

bool maskSourceOf(const std::wstring& word, int& kind) {
  // The order of the words must match the Source enumeration, because the position found is the
  // kind and also the number sent to the shader. An unknown word leaves kind as it was.
  const wchar_t* const words[] = {L"COLOR", L"EXTRA", L"ORIGINAL", L"ACTUAL"};
  for (int i = 0; i < 4; ++i) {
    if (word == words[i]) {
      kind = i;
      return true;
    }
  }
  return false;
}

}  // namespace

PE_Mask::PE_Mask(const XMLNode* node, PostEffectRenderer* owner, DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  // The base constructor has already read the general parameters; these resets drop what it put
  // into vectors 3 and 4 and floats 0 to 3. The colours in vectors 0 to 2 stay unless a colour key
  // replaces them.
  vec4Params[kMaskModifiers] = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
  vec4Params[kMaskAlpha] = D3DXVECTOR4(-1.0f, -1.0f, -1.0f, -1.0f);
  for (int i = 0; i <= kMaskBlend; ++i) {
    floatParams[static_cast<std::size_t>(i)] = 0.0f;
  }
  if (const XMLNode* params = node ? node->getChild(L"MASK_PARAMS") : nullptr) {
    readParams(*params);
  }
}

PostEffect* PE_Mask::clone() const {
  return new PE_Mask(*this);
}

void PE_Mask::readParams(const XMLNode& node) {
  const wchar_t* const colors[] = {L"SRC_COLOR", L"DST_COLOR", L"MASK_COLOR"};
  const wchar_t* const overwrites[] = {L"SRC_ALPHA_OVERWRITE", L"DST_ALPHA_OVERWRITE",
                                       L"MASK_ALPHA_OVERWRITE"};
  const wchar_t* const sources[] = {L"SRC", L"DST", L"MASK"};
  // The three tables share one order: source, destination, mask. Entry i here belongs to float i
  // and to colour vector i.
  int* const kinds[] = {&srcKind, &dstKind, &maskKind};
  for (std::size_t i = 0; i < 3; ++i) {
    if (XMLAttribute* color = node.getAttribute(colors[i])) {
      vec4Params[kMaskColors + i] = maskColorOf(color->getHex());
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // The vector's x, y, z, w lie one after the other, so i picks the component; w is left for the
    // switch below.
    readAttribute(node, overwrites[i], (&vec4Params[kMaskAlpha].x)[i]);
  }
  bool onlyAlpha = false;
  if (readAttribute(node, L"USE_ONLY_MASK_ALPHA", onlyAlpha)) {
    // The sign carries the choice, so true is -1 and false is 1. Without the key the constructor's
    // -1 holds, which means the mask's alpha alone.
    vec4Params[kMaskAlpha].w = onlyAlpha ? -1.0f : 1.0f;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    std::wstring word;
    if (readAttribute(node, sources[i], word) && maskSourceOf(word, *kinds[i])) {
      floatParams[i] = static_cast<float>(*kinds[i]);
    }
  }
  readModifiers(node);
}

void PE_Mask::readModifiers(const XMLNode& node) {
  XMLAttribute* attribute = node.getAttribute(L"MODIFIERS");
  if (!attribute) {
    return;
  }
  const XMLValueList items = attribute->getValueList(L' ');
  // Items apply from left to right: "INV_SRC SWAP SRC" ends with the source not inverted and the
  // swap on. Words not listed here are passed over.
  for (unsigned i = 0; i < items.size(); ++i) {
    const std::wstring& item = items.get(i)->getValue();
    if (item == L"INV_SRC" || item == L"SRC") {
      setFlag(invSrc, 0, item == L"INV_SRC");
    } else if (item == L"INV_DST" || item == L"DST") {
      setFlag(invDst, 1, item == L"INV_DST");
    } else if (item == L"INV_MASK" || item == L"MASK") {
      setFlag(invMask, 2, item == L"INV_MASK");
    } else if (item == L"SWAP") {
      // The list has no word that undoes a swap.
      setFlag(swap, 3, true);
    } else if (item == L"ALPHABLEND" || item == L"NO_ALPHABLEND") {
      alphaBlend = item == L"ALPHABLEND";
      floatParams[kMaskBlend] = alphaBlend ? 1.0f : 0.0f;
    }
  }
}

void PE_Mask::setFlag(bool& flag, int component, bool on) {
  // The member answers the getters and the vector reaches the shader; setting both here keeps them
  // equal. Component 1 switched on, for example, makes y of vector 3 equal to 1.
  flag = on;
  (&vec4Params[kMaskModifiers].x)[component] = on ? 1.0f : 0.0f;
}

}  // namespace Zelvo
