#include "core/XMLNode.h"

#include <algorithm>
#include <utility>

namespace Zelvo {

XMLNode::XMLNode(const std::wstring& nodeName) : name(nodeName) {}

XMLNode::XMLNode(const XMLNode& other) {
  copyContentsFrom(other);
}

XMLNode& XMLNode::operator=(const XMLNode& other) {
  // Copy before clearing: `other` may be this node or one of its descendants.
  XMLNode copy(other);
  clear();
  name = std::move(copy.name);
  attributes_ = std::move(copy.attributes_);
  properties_ = std::move(copy.properties_);
  children_ = std::move(copy.children_);
  return *this;
}

void XMLNode::copyContentsFrom(const XMLNode& other) {
  name = other.name;
  for (const auto& child : other.children_) {
    addChild(new XMLNode(*child));
  }
  for (const auto& property : other.properties_) {
    addProperty(new XMLProperty(property->getValue()));
  }
  for (const auto& attribute : other.attributes_) {
    addAttribute(new XMLAttribute(attribute->name, attribute->getValue()));
  }
}

void XMLNode::clear() {
  children_.clear();
  properties_.clear();
  attributes_.clear();
  name.clear();
}

XMLAttribute* XMLNode::getAttribute(const std::wstring& attributeName) const {
  for (const auto& attribute : attributes_) {
    if (attribute->name == attributeName) {
      return attribute.get();
    }
  }
  return nullptr;
}

XMLNode* XMLNode::getChild(const std::wstring& childName, int index) const {
  const std::size_t wanted = index > 0 ? static_cast<std::size_t>(index) : 0;
  if (childName.empty()) {
    return wanted < children_.size() ? children_[wanted].get() : nullptr;
  }
  std::size_t seen = 0;
  for (const auto& child : children_) {
    if (child->name == childName && seen++ == wanted) {
      return child.get();
    }
  }
  return nullptr;
}

unsigned int XMLNode::countChildren(const std::wstring& childName) const {
  if (childName.empty()) {
    return static_cast<unsigned int>(children_.size());
  }
  return static_cast<unsigned int>(
      std::count_if(children_.begin(), children_.end(),
                    [&](const auto& child) { return child->name == childName; }));
}

XMLProperty* XMLNode::getProperty(unsigned int index) const {
  return index < properties_.size() ? properties_[index].get() : nullptr;
}

unsigned int XMLNode::countProperties() const {
  return static_cast<unsigned int>(properties_.size());
}

void XMLNode::addAttribute(XMLAttribute* attribute) {
  if (attribute) {
    attributes_.emplace_back(attribute);
  }
}

void XMLNode::addProperty(XMLProperty* property) {
  if (property) {
    properties_.emplace_back(property);
  }
}

void XMLNode::addChild(XMLNode* child) {
  // A node cannot own itself.
  if (child && child != this) {
    children_.emplace_back(child);
  }
}

}  // namespace Zelvo
