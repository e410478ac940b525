#pragma once
// Inner nodes of weight trees: the maximum, minimum, sum or product of their
// "PARAMETER" children, and a child remapped into a range.

#include <memory>
#include <vector>

#include <terrain/parameters/Parameter.h>

namespace Zelvo {

struct ParameterContext;

// The children of a combining node, read from its "PARAMETER" children in
// order and cloned with it.
class ParameterChildren {
 public:
  ParameterChildren() = default;
  ParameterChildren(const XMLNode& node, const ParameterContext& context);
  ParameterChildren(const ParameterChildren& other);
  ParameterChildren& operator=(const ParameterChildren&) = delete;
  ParameterChildren(ParameterChildren&&) noexcept = default;
  ParameterChildren& operator=(ParameterChildren&&) noexcept = default;
  ~ParameterChildren() = default;

  void add(std::unique_ptr<Parameter> child);
  bool empty() const { return children_.empty(); }
  // The children's scalars (or vectors, component by component) folded with
  // `combine` from the first child's on; call only with children.
  float fold(const float pos[2], float (*combine)(float, float)) const;
  D3DXVECTOR4 foldVectors(const float pos[2], float (*combine)(float, float)) const;

 private:
  std::vector<std::unique_ptr<Parameter>> children_;
};

// A node that folds its children's scalars and vectors with one operation;
// `empty` is its result without children (inverted like any other).
class ParameterFold : public Parameter {
 public:
  using Combine = float (*)(float, float);

  ParameterFold(const XMLNode& node, const ParameterContext& context, Combine combine, float empty);
  float getValue(const float pos[2]) const override;
  D3DXVECTOR4 getVector(const float pos[2]) const override;

 protected:
  ParameterFold(Combine combine, float empty) : combine_(combine), empty_(empty) {}
  ParameterFold(const ParameterFold&) = default;
  // The folded scalar before the inversion.
  float folded(const float pos[2]) const;

  ParameterChildren children_;

 private:
  Combine combine_;
  float empty_;
};

// "MAX" or "OR": 0 without children.
class ParameterMAX : public ParameterFold {
 public:
  ParameterMAX(const XMLNode& node, const ParameterContext& context);
  std::unique_ptr<Parameter> clone() const override;
};

// "MIN" or "AND": 1 without children.
class ParameterMIN : public ParameterFold {
 public:
  ParameterMIN(const XMLNode& node, const ParameterContext& context);
  std::unique_ptr<Parameter> clone() const override;
};

// "MUL": 1 without children.
class ParameterMUL : public ParameterFold {
 public:
  ParameterMUL(const XMLNode& node, const ParameterContext& context);
  std::unique_ptr<Parameter> clone() const override;
};

// "ADD" or "SUM": 0 without children; the scalar clamped to [0, 1] with
// "CLAMP", the vector never.
class ParameterSUM : public ParameterFold {
 public:
  ParameterSUM(const XMLNode& node, const ParameterContext& context);
  explicit ParameterSUM(bool clamp);
  // Takes the child; a null one is ignored.
  void addParameter(std::unique_ptr<Parameter> child);
  float getValue(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

 private:
  bool clamp_ = false;
};

// "RANGE": the first "PARAMETER" child mapped onto [MIN, MAX], or limited
// to it with "CLAMP"; MIN itself without a child.
class ParameterRANGE : public Parameter {
 public:
  ParameterRANGE(const XMLNode& node, const ParameterContext& context);
  ParameterRANGE(const ParameterRANGE& other);
  float getValue(const float pos[2]) const override;
  D3DXVECTOR4 getVector(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

 private:
  float map(float v, float minimum, float maximum) const;

  D3DXVECTOR4 minimum_{0.0f, 0.0f, 0.0f, 0.0f};
  D3DXVECTOR4 maximum_{1.0f, 1.0f, 1.0f, 1.0f};
  bool clamp_ = false;
  std::unique_ptr<Parameter> parameter_;
};

}  // namespace Zelvo
