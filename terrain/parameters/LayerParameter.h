#pragma once
// The weight trees of a terrain's texture layers, one per layer id, read from
// a layer node's "PARAMETER" children and their "LAYER_ID" (0 when missing).

#include <memory>
#include <optional>
#include <vector>

#include <core/NamedObject.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/ParameterContext.h>

namespace Zelvo {

class LayerParameter : public NamedObject {
 public:
  // Unnamed and empty. The trees' leaves reach what `context` offers, or
  // without one the 3D world's context as it is when they are read
  // (ParameterContext::world).
  LayerParameter() = default;
  explicit LayerParameter(const ParameterContext& context) : context_(context) {}
  // Appends the node's trees to those held ("NAME" names the set).
  void load(const XMLNode* node) override;

  // Stores the tree at `layer`, replacing (and destroying) the one held
  // there. An id below 0 or above 255 has no place: the tree is destroyed
  // and a log line says so.
  void setParameter(std::unique_ptr<Parameter> tree, int layer);
  // The tree of a layer; null beyond the list or for a layer without one.
  const Parameter* getParameter(int layer) const;
  std::size_t size() const { return parameters_.size(); }

 private:
  std::optional<ParameterContext> context_;
  std::vector<std::unique_ptr<Parameter>> parameters_;
};

}  // namespace Zelvo
