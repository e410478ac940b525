/*
 * Owns, copies and searches the items of a node tree. Adding an item, assigning a node or making
 * its region first calls holdMemory(), so that a region the node itself lies in learns that its
 * items must be destroyed. Lookups walk the lists from the front, and clear() takes everything
 * down in a fixed order.
 */
#include "core/XMLNode.h"

#include <algorithm>
#include <utility>

#include <core/XMLRegion.h>

namespace Zelvo {

XMLNode::XMLNode() = default;

XMLNode::XMLNode(const std::wstring& nodeName) : name(nodeName) {}

XMLNode::~XMLNode() {
  clear();
}

XMLNode::XMLNode(const XMLNode& other) {
  copyContentsFrom(other);
}

XMLNode& XMLNode::operator=(const XMLNode& other) {
  // Copy before clearing: `other` may be this node or one of its descendants.
  XMLNode copy(other);
  // Only name and lists move over. The copy was built with `new` and has no region to hand on, and
  // home_ stays as it is because this node does not change its place.
  clear();
  holdMemory();
  name = std::move(copy.name);
  attributes_ = std::move(copy.attributes_);
  properties_ = std::move(copy.properties_);
  children_ = std::move(copy.children_);
  return *this;
}

// Recursive: copying a child runs the copy constructor, which comes back here for that child's own
// contents.
void XMLNode::copyContentsFrom(const XMLNode& other) {
  name = other.name;
  for (const XMLNode* child : other.children_) {
    addChild(new XMLNode(*child));
  }
  for (const XMLProperty* property : other.properties_) {
    // An attribute added as a free text is copied as a free text.
    addProperty(new XMLProperty(*property));
  }
  for (const XMLAttribute* attribute : other.attributes_) {
    addAttribute(new XMLAttribute(*attribute));
  }
}

// The lists go first because destroying an item reads its home_ and may run its destructor, both
// inside the region. Releasing region_ earlier would leave them pointing at freed memory. The node
// can be filled again afterwards.
void XMLNode::clear() {
  children_.clear();
  properties_.clear();
  attributes_.clear();
  name.clear();
  region_.reset();
}

XMLRegion& XMLNode::region() {
  if (!region_) {
    // A node placed in an outer region can own a region as well. Unless the outer one is told,
    // XMLItemList::clear() may skip this node's destructor, and region_ would never be released.
    holdMemory();
    region_ = std::make_unique<XMLRegion>();
  }
  return *region_;
}

void XMLNode::holdMemory() {
  // A node built with `new` has no home_ and nobody to tell, as its destructor runs anyway.
  if (home_) {
    home_->noteItemsHoldMemory();
  }
}

XMLAttribute* XMLNode::getAttribute(const std::wstring& attributeName) const {
  const std::wstring_view wanted = attributeName;
  for (XMLAttribute* attribute : attributes_) {
    if (attribute->name == wanted) {
      return attribute;
    }
  }
  return nullptr;
}

XMLNode* XMLNode::getChild(const std::wstring& childName, int index) const {
  const std::size_t wanted = index > 0 ? static_cast<std::size_t>(index) : 0;
  if (childName.empty()) {
    return wanted < children_.size() ? children_[wanted] : nullptr;
  }
  const std::wstring_view wantedName = childName;
  std::size_t seen = 0;
  for (XMLNode* child : children_) {
    // `seen` advances only on a matching name. With children a, b, a and index 1, the first a
    // compares 0 and counts on, b is passed over, and the second a compares 1 and is returned.
    if (child->name == wantedName && seen++ == wanted) {
      return child;
    }
  }
  return nullptr;
}

unsigned int XMLNode::countChildren(const std::wstring& childName) const {
  if (childName.empty()) {
    return static_cast<unsigned int>(children_.size());
  }
  const std::wstring_view wanted = childName;
  return static_cast<unsigned int>(
      std::count_if(children_.begin(), children_.end(),
                    [&](const XMLNode* child) { return child->name == wanted; }));
}

XMLProperty* XMLNode::getProperty(unsigned int index) const {
  return index < properties_.size() ? properties_[index] : nullptr;
}

unsigned int XMLNode::countAttributes() const {
  return static_cast<unsigned int>(attributes_.size());
}

unsigned int XMLNode::countProperties() const {
  return static_cast<unsigned int>(properties_.size());
}

void XMLNode::addAttribute(XMLAttribute* attribute) {
  if (attribute) {
    holdMemory();
    attributes_.push_back(attribute);
  }
}

void XMLNode::addProperty(XMLProperty* property) {
  if (property) {
    holdMemory();
    properties_.push_back(property);
  }
}

void XMLNode::addChild(XMLNode* child) {
  // A node cannot own itself.
  if (child && child != this) {
    // Comes before push_back, which may allocate an array that only the list's destructor frees.
    holdMemory();
    children_.push_back(child);
  }
}

}  // namespace Zelvo
