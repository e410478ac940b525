/*
 * Combines the values of child nodes by folding them with a plain function, or remaps a single
 * child into a range. The folding classes differ in the function and the childless result they
 * pass to their base, and the sum adds an optional clamp. Scalars and vectors are evaluated along
 * separate paths, so a child whose components differ keeps them apart. Inversion comes last in a
 * fold but before the mapping in a range.
 */
#include "terrain/parameters/ParameterCombinations.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace parameter_combinations {
namespace {

float maximum(float a, float b) {
  return std::max(a, b);
}
float minimum(float a, float b) {
  return std::min(a, b);
}
float sum(float a, float b) {
  return a + b;
}
float product(float a, float b) {
  return a * b;
}

// The items of a RANGE list, the last one repeated into the components left.
D3DXVECTOR4 readRangeEnd(const XMLNode& node, const std::wstring& key, D3DXVECTOR4 value) {
  // A list of 0.2 and 0.5 becomes (0.2, 0.5, 0.5, 0.5).
  readNumbers(node, key, axesOf(value), IfMissing::RepeatLast);
  return value;
}

}  // namespace
}  // namespace parameter_combinations

ParameterChildren::ParameterChildren(const XMLNode& node, const ParameterContext& context) {
  for (const XMLNode& child : childrenNamed(node, L"PARAMETER")) {
    children_.push_back(Parameter::create(child, context));
  }
}

ParameterChildren::ParameterChildren(const ParameterChildren& other) {
  for (const auto& child : other.children_) {
    // Cloned without a null test: create returns an object on every path and add drops null, so
    // the list holds no null child. Keep that rule when adding another way in, since the folds
    // rely on it as well.
    children_.push_back(child->clone());
  }
}

void ParameterChildren::add(std::unique_ptr<Parameter> child) {
  if (child) {
    children_.push_back(std::move(child));
  }
}

float ParameterChildren::fold(const float pos[2], float (*combine)(float, float)) const {
  // Starting from the first child needs no neutral element, and a lone child passes through
  // unchanged. On an empty list front() is undefined, so callers test for that first. Each child
  // is evaluated, even once a product has reached 0.
  float result = children_.front()->getValue(pos);
  for (std::size_t i = 1; i < children_.size(); ++i) {
    result = combine(result, children_[i]->getValue(pos));
  }
  return result;
}

D3DXVECTOR4 ParameterChildren::foldVectors(const float pos[2],
                                           float (*combine)(float, float)) const {
  D3DXVECTOR4 result = children_.front()->getVector(pos);
  for (std::size_t i = 1; i < children_.size(); ++i) {
    const D3DXVECTOR4 next = children_[i]->getVector(pos);
    result = {combine(result.x, next.x), combine(result.y, next.y), combine(result.z, next.z),
              combine(result.w, next.w)};
  }
  return result;
}

ParameterFold::ParameterFold(const XMLNode& node, const ParameterContext& context, Combine combine,
                             float empty)
    : Parameter(node), children_(node, context), combine_(combine), empty_(empty) {}

float ParameterFold::folded(const float pos[2]) const {
  // The childless value is returned before inversion; the callers apply that themselves.
  return children_.empty() ? empty_ : children_.fold(pos, combine_);
}

float ParameterFold::getValue(const float pos[2]) const {
  return inverted(folded(pos));
}

D3DXVECTOR4 ParameterFold::getVector(const float pos[2]) const {
  // Without children, the scalar (inverted already) in all four components.
  if (children_.empty()) {
    // Parameter::getVector calls the virtual getValue, which inverts, so this result must not be
    // inverted again. A childless minimum with INVERT gives 0 in all four components.
    return Parameter::getVector(pos);
  }
  return inverted(children_.foldVectors(pos, combine_));
}

ParameterMAX::ParameterMAX(const XMLNode& node, const ParameterContext& context)
    : ParameterFold(node, context, parameter_combinations::maximum, 0.0f) {}

std::unique_ptr<Parameter> ParameterMAX::clone() const {
  return std::make_unique<ParameterMAX>(*this);
}

ParameterMIN::ParameterMIN(const XMLNode& node, const ParameterContext& context)
    : ParameterFold(node, context, parameter_combinations::minimum, 1.0f) {}

std::unique_ptr<Parameter> ParameterMIN::clone() const {
  return std::make_unique<ParameterMIN>(*this);
}

ParameterMUL::ParameterMUL(const XMLNode& node, const ParameterContext& context)
    : ParameterFold(node, context, parameter_combinations::product, 1.0f) {}

std::unique_ptr<Parameter> ParameterMUL::clone() const {
  return std::make_unique<ParameterMUL>(*this);
}

ParameterSUM::ParameterSUM(const XMLNode& node, const ParameterContext& context)
    : ParameterFold(node, context, parameter_combinations::sum, 0.0f) {
  readAttribute(node, L"CLAMP", clamp_);
}

// Starts without children and not inverted; addParameter fills it.
ParameterSUM::ParameterSUM(bool clamp)
    : ParameterFold(parameter_combinations::sum, 0.0f), clamp_(clamp) {}

void ParameterSUM::addParameter(std::unique_ptr<Parameter> child) {
  children_.add(std::move(child));
}

float ParameterSUM::getValue(const float pos[2]) const {
  const float total = folded(pos);
  // The clamp comes before the inversion: 0.7 + 0.6 is limited to 1 and inverts to 0, while the
  // unclamped 1.3 would invert to -0.3.
  return inverted(clamp_ ? std::max(std::min(total, 1.0f), 0.0f) : total);
}

std::unique_ptr<Parameter> ParameterSUM::clone() const {
  return std::make_unique<ParameterSUM>(*this);
}

ParameterRANGE::ParameterRANGE(const XMLNode& node, const ParameterContext& context)
    : Parameter(node),
      minimum_(parameter_combinations::readRangeEnd(node, L"MIN", {0.0f, 0.0f, 0.0f, 0.0f})),
      maximum_(parameter_combinations::readRangeEnd(node, L"MAX", {1.0f, 1.0f, 1.0f, 1.0f})) {
  readAttribute(node, L"CLAMP", clamp_);
  if (const XMLNode* child = node.getChild(L"PARAMETER")) {
    parameter_ = Parameter::create(*child, context);
  }
}

// Written out because a unique_ptr cannot be copied; the base copy carries the inversion flag
// along.
ParameterRANGE::ParameterRANGE(const ParameterRANGE& other)
    : Parameter(other),
      minimum_(other.minimum_),
      maximum_(other.maximum_),
      clamp_(other.clamp_),
      parameter_(other.parameter_ ? other.parameter_->clone() : nullptr) {}

// For the range 0.2 to 0.6, v = 0.5 stays 0.5 when clamped and becomes 0.2 + 0.4 · 0.5 = 0.4 when
// remapped. Remapping does not limit v, so 1.5 lands at 0.8, outside the range. If the minimum
// exceeds the maximum, clamping returns the minimum for every number.
float ParameterRANGE::map(float v, float minimum, float maximum) const {
  if (clamp_) {
    return std::max(std::min(v, maximum), minimum);
  }
  return minimum + (maximum - minimum) * v;
}

float ParameterRANGE::getValue(const float pos[2]) const {
  if (!parameter_) {
    // A missing child counts as 0, which inversion turns into 1, the upper end.
    return isInverted() ? maximum_.x : minimum_.x;
  }
  // The child's value is inverted, not the mapped result: over 0.2 to 0.6 an inverted 0.25 becomes
  // 0.75 and maps to 0.5.
  return map(inverted(parameter_->getValue(pos)), minimum_.x, maximum_.x);
}

D3DXVECTOR4 ParameterRANGE::getVector(const float pos[2]) const {
  if (!parameter_) {
    return isInverted() ? maximum_ : minimum_;
  }
  const D3DXVECTOR4 v = inverted(parameter_->getVector(pos));
  return {map(v.x, minimum_.x, maximum_.x), map(v.y, minimum_.y, maximum_.y),
          map(v.z, minimum_.z, maximum_.z), map(v.w, minimum_.w, maximum_.w)};
}

std::unique_ptr<Parameter> ParameterRANGE::clone() const {
  return std::make_unique<ParameterRANGE>(*this);
}

}  // namespace Zelvo
