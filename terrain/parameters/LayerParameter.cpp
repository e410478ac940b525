/*
 * Fills a list of weight trees indexed by layer id, where ids that were skipped stay null. Loading
 * builds each tree and hands it to setParameter, which alone checks the id and grows the list.
 */
#include "terrain/parameters/LayerParameter.h"

#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace layer_parameter {
namespace {

// A terrain draws four layers; ids far beyond them are mistakes and must not
// make a list of millions of entries.
constexpr int kMaxLayerId = 255;

}  // namespace
}  // namespace layer_parameter

void LayerParameter::load(const XMLNode* node) {
  if (!node) {
    return;
  }
  NamedObject::load(node);
  for (const XMLNode& child : childrenNamed(*node, L"PARAMETER")) {
    int layer = 0;
    readAttribute(child, L"LAYER_ID", layer);
    // A later child with the same id replaces the earlier tree, and loading a second node keeps
    // the trees whose ids it does not name.
    setParameter(context_ ? Parameter::create(child, *context_) : Parameter::create(child), layer);
  }
}

void LayerParameter::setParameter(std::unique_ptr<Parameter> tree, int layer) {
  if (layer < 0 || layer > layer_parameter::kMaxLayerId) {
    logLine(globalLog(), LogLevel::Normal, LogType::Warning,
            {L"Layers ", getName(), L": LAYER_ID ", std::to_wstring(layer),
             L" names no layer; its PARAMETER is left out"});
    return;
  }
  const auto index = static_cast<std::size_t>(layer);
  // The list only grows: storing layer 5 in an empty one makes six entries, the first five null.
  if (index >= parameters_.size()) {
    parameters_.resize(index + 1);
  }
  parameters_[index] = std::move(tree);
}

const Parameter* LayerParameter::getParameter(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= parameters_.size()) {
    return nullptr;
  }
  return parameters_[static_cast<std::size_t>(layer)].get();
}

}  // namespace Zelvo
