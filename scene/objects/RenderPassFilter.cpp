/*
 * Decides by a tree of named nodes whether a pass path draws an object, and reads and writes that
 * tree as XML. Reading recurses through the node constructor and renderPassFilterChildren;
 * matching walks down one path step per level, and the first node that gives an answer other than
 * 0 settles it.
 */
#include "scene/objects/RenderPassFilter.h"

#include <utility>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

std::vector<RenderPassNode> renderPassFilterChildren(const XMLNode& node) {
  std::vector<RenderPassNode> children;
  children.reserve(node.countChildren(L""));
  for (const XMLNode& child : childrenNamed(node, L"")) {
    children.emplace_back(child);
  }
  return children;
}

}  // namespace

RenderPassNode::RenderPassNode(const XMLNode& node)
    : name(node.name.view()), children(renderPassFilterChildren(node)) {
  readAttribute(node, L"PASS", name);
  readAttribute(node, L"ENABLED", enabled);
}

RenderPassNode::RenderPassNode(std::wstring passName, bool passEnabled)
    : enabled(passEnabled), name(std::move(passName)) {}

// With SHADOW enabled and its child CAST disabled, [SHADOW, CAST] gives -1, while [SHADOW] and
// [SHADOW, BLUR] give 1. A disabled node answers before its children are asked, so an enabled
// child cannot bring a step back.
std::int32_t RenderPassNode::match(const std::vector<std::wstring>& path, std::size_t depth) const {
  if (depth >= path.size() || path[depth] != name) {
    return 0;
  }
  if (!enabled) {
    return -1;
  }
  if (depth + 1 >= path.size()) {
    return 1;
  }
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const std::int32_t answer = child->match(path, depth + 1);
    if (answer != 0) {
      return answer;
    }
  }
  return 1;
}

void RenderPassNode::save(XMLNode& parent) const {
  // The pass name becomes the tag, so a node read as NODE with PASS "Reflection" is written as a
  // Reflection node and reads back equal.
  auto* node = new XMLNode(name);
  node->addAttribute(new XMLAttribute(L"ENABLED", enabled));
  for (const RenderPassNode& child : children) {
    child.save(*node);
  }
  parent.addChild(node);
}

RenderPassFilter::RenderPassFilter(const XMLNode& node) : nodes(renderPassFilterChildren(node)) {
  readAttribute(node, L"DEFAULT", defaultAnswer);
}

// An empty path matches no node and so gets the default answer.
bool RenderPassFilter::isInRenderPass(const std::vector<std::wstring>& path) const {
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    const std::int32_t answer = node->match(path, 0);
    if (answer != 0) {
      return answer > 0;
    }
  }
  return defaultAnswer;
}

void RenderPassFilter::save(XMLNode& node) const {
  node.addAttribute(new XMLAttribute(L"DEFAULT", defaultAnswer));
  for (const RenderPassNode& child : nodes) {
    child.save(node);
  }
}

}  // namespace Zelvo
