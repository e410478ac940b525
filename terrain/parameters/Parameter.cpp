/*
 * Turns a node's type word into an object through a table of words and maker functions, and
 * supplies the inversion and the scalar-to-vector step that the kinds share. Reading is recursive:
 * a kind with children calls create again for each of them and passes the same context down.
 * Evaluation then runs through the virtual getValue and getVector.
 */
#include "terrain/parameters/Parameter.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/parameters/ParameterBand.h>
#include <terrain/parameters/ParameterCombinations.h>
#include <terrain/parameters/ParameterContext.h>
#include <terrain/parameters/ParameterLeaves.h>
#include <terrain/parameters/ParameterMap.h>
#include <terrain/parameters/ParameterPerlin.h>

namespace Zelvo {

namespace parameter {
namespace {

using Maker = std::unique_ptr<Parameter> (*)(const XMLNode& node, const ParameterContext& context);

// Only the kinds that reach beyond their node (or have children that may)
// take the context.
template <class Kind>
std::unique_ptr<Parameter> make(const XMLNode& node, const ParameterContext& context) {
  // Chosen at compile time from the constructors of the kind, so giving a kind a context needs no
  // change to the table.
  if constexpr (std::is_constructible_v<Kind, const XMLNode&, const ParameterContext&>) {
    return std::make_unique<Kind>(node, context);
  } else {
    return std::make_unique<Kind>(node);
  }
}

struct Kind {
  std::wstring_view word;
  Maker maker;
};

// In the order the words are compared.
constexpr Kind kKinds[] = {
    {L"MUL", make<ParameterMUL>},       {L"STATIC", make<ParameterStatic>},
    {L"DIST", make<ParameterDist>},     {L"HEIGHT", make<ParameterHeight>},
    {L"NORMAL", make<ParameterNormal>}, {L"MAX", make<ParameterMAX>},
    {L"OR", make<ParameterMAX>},        {L"MIN", make<ParameterMIN>},
    {L"AND", make<ParameterMIN>},       {L"ADD", make<ParameterSUM>},
    {L"SUM", make<ParameterSUM>},       {L"MAP", make<ParameterMap>},
    {L"PERLIN", make<ParameterPerlin>}, {L"RANGE", make<ParameterRANGE>},
};

}  // namespace
}  // namespace parameter

std::unique_ptr<Parameter> Parameter::create(const XMLNode& node) {
  // The world is looked up once, here; setting another one later does not reach trees already
  // built. This temporary ends with the call, so nodes must copy what they keep from it.
  return create(node, ParameterContext::world());
}

std::unique_ptr<Parameter> Parameter::create(const XMLNode& node, const ParameterContext& context) {
  std::wstring type;
  readAttribute(node, L"TYPE", type);
  for (const parameter::Kind& kind : parameter::kKinds) {
    if (kind.word == type) {
      return kind.maker(node, context);
    }
  }
  return std::make_unique<ParameterStatic>(node);
}

Parameter::Parameter(const XMLNode& node) {
  readAttribute(node, L"INVERT", invert_);
}

D3DXVECTOR4 Parameter::getVector(const float pos[2]) const {
  // getValue has already inverted: a raw 0.3 arrives as 0.7, and inverting again would bring back
  // 0.3.
  const float value = getValue(pos);
  return {value, value, value, value};
}

D3DXVECTOR4 Parameter::inverted(const D3DXVECTOR4& value) const {
  if (!invert_) {
    return value;
  }
  return {1.0f - value.x, 1.0f - value.y, 1.0f - value.z, 1.0f - value.w};
}

}  // namespace Zelvo
