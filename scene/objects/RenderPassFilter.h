#pragma once
// Which render passes draw an object: a tree of pass names read from the
// object's "RENDERPASSES" node. A pass path ([pass], or [pass, step, ...])
// is matched from the last node back to the first, so a later node of the
// same name overrides an earlier one; a node includes its pass and every
// step below it unless a disabled child names the step. A path that no
// node names gets the "DEFAULT" answer.
//
//   <RENDERPASSES DEFAULT="0">
//     <SHADOW ENABLED="1"><CAST ENABLED="0"/></SHADOW>
//     <NODE PASS="Reflection" ENABLED="1"/>
//   </RENDERPASSES>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

class XMLNode;

struct RenderPassNode {
  // "PASS" when given, else the node's tag; "ENABLED" (default on).
  explicit RenderPassNode(const XMLNode& node);
  RenderPassNode(std::wstring passName, bool passEnabled);
  bool operator==(const RenderPassNode&) const = default;

  // 1 the path is in the pass, -1 excluded, 0 this node does not decide.
  std::int32_t match(const std::vector<std::wstring>& path, std::size_t depth) const;
  // A child tagged with the name, "ENABLED" and the children below it.
  void save(XMLNode& parent) const;

  bool enabled = true;
  std::wstring name;
  std::vector<RenderPassNode> children;
};

class RenderPassFilter {
 public:
  RenderPassFilter() = default;
  // "DEFAULT" and one node per child, in order.
  explicit RenderPassFilter(const XMLNode& node);
  bool operator==(const RenderPassFilter&) const = default;

  bool isInRenderPass(const std::vector<std::wstring>& path) const;
  // Fills `node` (a "RENDERPASSES" node) so that reading it gives this filter.
  void save(XMLNode& node) const;

  std::vector<RenderPassNode> nodes;
  bool defaultAnswer = false;
};

}  // namespace Zelvo
