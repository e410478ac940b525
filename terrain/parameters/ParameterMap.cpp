/*
 * Turns a point of the map square into a scalar or vector weight by sampling an image and
 * combining its colour channels. Construction settles the channel choice, the filter, the vector
 * scaling and the image, and the getters then only read them. Both getters go through sample(),
 * and a false answer there becomes weight 0 before inversion. channelMask_ and channelCount_ have
 * to change together, since one picks the summands of the mean and the other divides it.
 */
#include "terrain/parameters/ParameterMap.h"

#include <bit>
#include <string_view>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>
#include <core/XMLValueList.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureContext.h>
#include <graphics/TextureManager.h>
#include <terrain/parameters/MapImage.h>
#include <terrain/parameters/ParameterContext.h>

namespace Zelvo {

namespace parameter_map {
namespace {

struct Channel {
  std::wstring_view letter;
  std::uint32_t bit;
};

constexpr Channel kChannels[] = {{L"A", ParameterMap::kAlpha},
                                 {L"R", ParameterMap::kRed},
                                 {L"G", ParameterMap::kGreen},
                                 {L"B", ParameterMap::kBlue}};

// The index in this table is what interpolation_ stores and MapImage::sample receives, so
// reordering the words changes the filter they select.
constexpr std::wstring_view kFilters[] = {L"POINT", L"LINEAR", L"CATMULL"};

void warn(const std::wstring& text) {
  logLine(globalLog(), LogLevel::Normal, LogType::Warning, {L"PARAMETER TYPE MAP: ", text});
}

}  // namespace
}  // namespace parameter_map

ParameterMap::ParameterMap(const XMLNode& node, const ParameterContext& context) : Parameter(node) {
  readChannels(node);
  readInterpolation(node);
  readAttribute(node, L"VEC_OFFSET", vecOffset_);
  readAttribute(node, L"VEC_FAKTOR", vecFaktor_);
  readImage(node, context);
}

ParameterMap::ParameterMap(const std::wstring& path, const TextureContext& context) {
  Texture2D texture(context);
  if (texture.createFromFileName(path, TextureSizeLimits(0, 0xFFFFFFFF, false, false),
                                 TextureFileInfo{})) {
    // The texture goes away at the end of this constructor, so image_ must not depend on it
    // afterwards.
    image_ = MapImage::lock(texture);
  }
  if (!image_) {
    parameter_map::warn(L"the image " + path + L" cannot be read; the weight is 0");
  }
}

// Foreign bits are dropped first so that the count equals the number of summands in getValue: a
// mask of 0x13 becomes 0x3, alpha and red, with a count of 2.
void ParameterMap::setChannels(const std::uint32_t& mask) {
  channelMask_ = mask & (kAlpha | kRed | kGreen | kBlue);
  channelCount_ = static_cast<std::uint32_t>(std::popcount(channelMask_));
}

// The attribute's letters, or the child's free texts in their place.
void ParameterMap::readChannels(const XMLNode& node) {
  const XMLNode* child = node.getChild(L"CHANNEL");
  XMLAttribute* attribute = node.getAttribute(L"CHANNEL");
  // With neither form given, the default of all four channels stays; the reset below is only for
  // nodes that name channels themselves. The child wins when both are present.
  if (!child && !attribute) {
    return;
  }
  channelMask_ = 0;
  channelCount_ = 0;
  if (child) {
    for (unsigned int i = 0; i < child->countProperties(); ++i) {
      addChannel(child->getProperty(i)->getValue());
    }
  } else {
    const XMLValueList letters = attribute->getValueList(L' ');
    for (unsigned int i = 0; i < letters.size(); ++i) {
      addChannel(letters.get(i)->getValue());
    }
  }
  if (channelCount_ == 0) {
    parameter_map::warn(L"CHANNEL names no channel (A, R, G, B); the weight is 0");
  }
}

// The match is exact, so a lower-case letter adds nothing. A repeated letter raises only the
// divisor: the items R, R, G with red 0.6 and green 0.3 give 0.9 / 3 = 0.3.
void ParameterMap::addChannel(const std::wstring& letter) {
  for (const parameter_map::Channel& channel : parameter_map::kChannels) {
    if (channel.letter == letter) {
      channelMask_ |= channel.bit;
      ++channelCount_;
    }
  }
}

void ParameterMap::readInterpolation(const XMLNode& node) {
  std::wstring word;
  if (!readAttribute(node, L"INTERPOLATION", word)) {
    return;
  }
  for (int filter = 0; filter < 3; ++filter) {
    if (parameter_map::kFilters[filter] == word) {
      interpolation_ = filter;
      return;
    }
  }
  parameter_map::warn(L"INTERPOLATION " + word + L" is no filter; the nearest texel is read");
}

// "TEXTUR" among the textures "TEXTUREN" defines, made by a manager of this
// leaf's own; the image keeps the texels when the manager goes.
void ParameterMap::readImage(const XMLNode& node, const ParameterContext& context) {
  std::wstring name;
  readAttribute(node, L"TEXTUR", name);
  if (!context.textures) {
    parameter_map::warn(L"no device to read the texture " + name + L" with; the weight is 0");
    return;
  }
  TextureManager textures(*context.textures);
  if (const XMLNode* definitions = node.getChild(L"TEXTUREN")) {
    textures.load(*definitions, kNoTextureSizeLimits);
  }
  if (Texture2D* texture = textures.getTexture2D(name)) {  // a missing name is logged there
    image_ = MapImage::lock(*texture);
    if (!image_) {
      parameter_map::warn(L"the texture " + name + L" has no texels to read; the weight is 0");
    }
  }
}

bool ParameterMap::sample(D3DXCOLOR& out, const float pos[2]) const {
  // image_ stays null after a failed load, so it is tested before use; `out` is then left unset
  // and callers must check the result.
  return image_ && image_->sample(out, pos[0], pos[1], interpolation_);
}

float ParameterMap::getValue(const float pos[2]) const {
  D3DXCOLOR colour;
  // The test for a count of 0 also keeps the division below from being 0 / 0.
  if (channelCount_ == 0 || !sample(colour, pos)) {
    return inverted(0.0f);
  }
  // This order has to follow the channel bits, because entry i is chosen by bit 1 << i: alpha 0x1,
  // red 0x2, green 0x4, blue 0x8.
  const float channels[] = {colour.a, colour.r, colour.g, colour.b};
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) {
    if (channelMask_ & (1u << i)) {
      sum += channels[i];
    }
  }
  return inverted(sum / static_cast<float>(channelCount_));
}

D3DXVECTOR4 ParameterMap::getVector(const float pos[2]) const {
  D3DXCOLOR colour;
  // Without a sample the offset and factor are skipped, so the result is a plain 0 (or its
  // inverse) and not vecOffset_. The channel mask plays no part in the vector.
  if (!sample(colour, pos)) {
    const float value = inverted(0.0f);
    return {value, value, value, value};
  }
  // Inversion acts on the raw colour, before scaling. With the default offset and factor, an
  // uninverted channel of 0.75 becomes -1 + 2 x 0.75 = 0.5.
  const D3DXVECTOR4 channels = inverted(D3DXVECTOR4(colour.r, colour.g, colour.b, colour.a));
  return {vecOffset_ + vecFaktor_ * channels.x, vecOffset_ + vecFaktor_ * channels.y,
          vecOffset_ + vecFaktor_ * channels.z, vecOffset_ + vecFaktor_ * channels.w};
}

// The copy constructor is private, which std::make_unique could not reach.
std::unique_ptr<Parameter> ParameterMap::clone() const {
  return std::unique_ptr<Parameter>(new ParameterMap(*this));
}

}  // namespace Zelvo
