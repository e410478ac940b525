/*
 * Fills control-point records from XML nodes and gives indexed access to their float channels.
 * load overwrites only what a node names, so several nodes can be layered onto one record, the
 * later ones winning. Each INTERPOL_TYPE child fills the next slot from 0 upwards with a function,
 * a parameter and a channel mask, which Spline::getPointAt later uses to decide what to call and
 * which channels to take.
 */
#include "terrain/splines/SplineControlPoint.h"

#include <string>
#include <string_view>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/splines/SplineInterpolators.h>

namespace Zelvo {

namespace spline_control_point {
namespace {

struct ChannelWord {
  std::wstring_view word;
  std::uint32_t mask;
};

constexpr ChannelWord kChannelWords[] = {
    {L"POS_X", 0x1},         {L"POS_Y", 0x2},         {L"POS_Z", 0x4},
    {L"POS", 0x7},           {L"DIR_X", 0x8},         {L"DIR_Y", 0x10},
    {L"DIR_Z", 0x20},        {L"DIR", 0x38},          {L"NORM_X", 0x40},
    {L"NORM_Y", 0x80},       {L"NORM_Z", 0x100},      {L"NORM", 0x1C0},
    {L"BINORM_X", 0x200},    {L"BINORM_Y", 0x400},    {L"BINORM_Z", 0x800},
    {L"BINORM", 0xE00},      {L"USERDATA_X", 0x1000}, {L"USERDATA_Y", 0x2000},
    {L"USERDATA_Z", 0x4000}, {L"USERDATA", 0x7000},
};

struct TypeWord {
  std::wstring_view word;
  SplineInterpolator function;
  SplineInterpolType type;
};

constexpr TypeWord kTypeWords[] = {
    {L"NONE", interpolateNone, SplineInterpolType::None},
    {L"LINEAR", interpolateLinear, SplineInterpolType::Linear},
    {L"LINEAR+", interpolateLinearPlus, SplineInterpolType::LinearPlus},
    {L"CATMULL", interpolateCatmull, SplineInterpolType::Catmull},
    {L"CATMULL+", interpolateCatmullPlus, SplineInterpolType::CatmullPlus},
};

// Each property's whole value is compared, whatever the property is called, and unknown values add
// nothing. POS_X together with DIR gives 0x1 | 0x38 = 0x39.
std::uint32_t channelMaskOf(const XMLNode& node) {
  std::uint32_t mask = 0;
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    const std::wstring_view text = node.getProperty(i)->valueView();
    for (const ChannelWord& entry : kChannelWords) {
      if (entry.word == text) {
        mask |= entry.mask;
      }
    }
  }
  return mask;
}

}  // namespace
}  // namespace spline_control_point

SplineControlPoint::SplineControlPoint() {
  // The other slots stay null, which is what ends the slot walk in Spline::getPointAt.
  interpolators[0] = interpolateLinear;
  channelMasks[0] = SplineChannel::All;
}

// k must lie in 0..14, as nothing checks it. Channel 7 is group 7 / 3 = 2, the normal, and
// component 7 % 3 = 1, its y.
float SplineControlPoint::channel(int k) const {
  const D3DXVECTOR3* const groups[] = {&position, &direction, &normal, &binormal, &userData};
  return (*groups[k / 3])[k % 3];
}

void SplineControlPoint::setChannel(int k, float value) {
  D3DXVECTOR3* const groups[] = {&position, &direction, &normal, &binormal, &userData};
  (*groups[k / 3])[k % 3] = value;
}

void SplineControlPoint::frameFromDirection() {
  D3DXVECTOR3 d;
  D3DXVec3Normalize(&d, &direction);
  // For d = (0, 0, 1) this gives binormal (-1, 0, 0) and normal (0, 1, 0). The binormal is as long
  // as the horizontal part of d, so a vertical direction leaves both vectors zero.
  binormal = D3DXVECTOR3(-d.z, 0.0f, d.x);
  D3DXVec3Cross(&normal, &binormal, &d);
}

void SplineControlPoint::load(const XMLNode& node) {
  readChildAxes(node, L"POSITION", axesOf(position), IfMissing::Keep);
  readChildAxes(node, L"USERDATA", axesOf(userData), IfMissing::Keep);
  if (const XMLNode* flagNode = node.getChild(L"FLAG")) {
    // A fresh word: the node's lists alone decide the point's flags.
    flags.clear().load(*flagNode);
  }
  // Numbering restarts with each load: a node with one INTERPOL_TYPE replaces slot 0 and leaves
  // slots 1 and up as an earlier load set them. Children beyond the fifteenth are ignored.
  int slot = 0;
  for (const XMLNode& interpolNode : childrenNamed(node, L"INTERPOL_TYPE")) {
    if (slot >= kSlots) {
      break;
    }
    loadInterpolator(slot++, interpolNode);
  }
}

void SplineControlPoint::loadInterpolator(int slot, const XMLNode& node) {
  // An unknown TYPE word matches no table entry and so keeps this linear function.
  interpolators[slot] = interpolateLinear;
  std::wstring word = L"LINEAR";
  readAttribute(node, L"TYPE", word);
  for (const auto& entry : spline_control_point::kTypeWords) {
    if (entry.word == word) {
      interpolators[slot] = entry.function;
      interpolTypes[slot] = static_cast<std::int32_t>(entry.type);
    }
  }
  double param = 0.0;
  if (readAttribute(node, L"PARAM", param)) {
    interpolParams[slot] = static_cast<float>(param);
  }
  // The mask is replaced even when no channel word is found; it is then 0 and getPointAt passes
  // over the slot.
  channelMasks[slot] = spline_control_point::channelMaskOf(node);
}

}  // namespace Zelvo
