#pragma once
// A node of a weight tree, evaluated at a map position (u, v): how strongly a
// terrain layer shows there, how much the ground is raised or smoothed, where
// a copy may stand. Leaves give constants and falloffs; inner nodes combine
// their children or remap one into a range. Every node applies its own
// "INVERT" (1 - value) once to what it returns. A tree owns its children and
// is not changed by evaluation.

#include <memory>

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class XMLNode;
struct ParameterContext;

class Parameter {
 public:
  // The class named by the node's "TYPE" (exact words; any other makes a
  // constant), built from the node; its leaves reach what `context` offers,
  // or the 3D world's context (ParameterContext::world) without one.
  static std::unique_ptr<Parameter> create(const XMLNode& node);
  static std::unique_ptr<Parameter> create(const XMLNode& node, const ParameterContext& context);

  virtual ~Parameter() = default;
  virtual float getValue(const float pos[2]) const = 0;
  // The scalar, inverted already, in all four components.
  virtual D3DXVECTOR4 getVector(const float pos[2]) const;
  // A deep copy of the subtree.
  virtual std::unique_ptr<Parameter> clone() const = 0;

 protected:
  Parameter() = default;
  // Reads "INVERT".
  explicit Parameter(const XMLNode& node);
  Parameter(const Parameter&) = default;
  Parameter& operator=(const Parameter&) = delete;

  bool isInverted() const { return invert_; }
  float inverted(float value) const { return invert_ ? 1.0f - value : value; }
  D3DXVECTOR4 inverted(const D3DXVECTOR4& value) const;

 private:
  bool invert_ = false;
};

}  // namespace Zelvo
