#pragma once
// Whether a node's attributes are all among the names a reader takes, each
// once: the profile file's readers tell by it whether they took everything
// an element holds.

#include <initializer_list>

#include <core/XMLNode.h>

namespace TimeManagement {

inline bool holdsOnly(const Zelvo::XMLNode& node, std::initializer_list<const wchar_t*> names) {
  unsigned int known = 0;
  for (const wchar_t* name : names) {
    known += node.getAttribute(name) ? 1 : 0;
  }
  return known == node.countAttributes();
}

}  // namespace TimeManagement
