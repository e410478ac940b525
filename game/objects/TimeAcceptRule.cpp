/*
 * Reads acceptance rules from level nodes and answers whether an item name fits one. Attributes
 * that are missing leave the members' defaults in place, so the order of default and read matters.
 */
#include "game/objects/TimeAcceptRule.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeAcceptName::TimeAcceptName(const Zelvo::XMLNode& node) {
  Zelvo::readAttribute(node, L"NAME_ACCEPT", acceptName);
  // Set before the read, so that "Brief" without a NAME_CREATE keeps "Brief" as createName, with
  // create false.
  createName = acceptName;
  create = Zelvo::readAttribute(node, L"NAME_CREATE", createName);
  Zelvo::readAttribute(node, L"NAME_TO_REMOVE", removeName);
  Zelvo::readAttribute(node, L"NAME_TO_NOTE", noteName);
}

TimeAcceptRule::TimeAcceptRule(const Zelvo::XMLNode& node) {
  Zelvo::readAttribute(node, L"MAX_ANZ", maxCount);
  Zelvo::readAttribute(node, L"MIN_ANZ", minCount);
  float layer = 0.0f;
  // Stays unset without the attribute, which keeps a missing layer apart from layer 0.
  if (Zelvo::readAttribute(node, L"EBENE", layer)) {
    ebene = layer;
  }
  Zelvo::readAttribute(node, L"GOAL", goal);
  Zelvo::readAttribute(node, L"EVENT", event);
  Zelvo::readAttribute(node, L"INC_ANZ", incCount);
  Zelvo::readAttribute(node, L"AUTOCREATE", autoCreate);
  Zelvo::readAttribute(node, L"AUTOCREATE_ON_COUNT", autoCreateOnCount);
  Zelvo::readAttribute(node, L"AUTOCREATE_NAME", autoCreateName);
  Zelvo::readAttribute(node, L"IGNORE_THIS", ignoreThis);
  Zelvo::readAttribute(node, L"COMB_EVENT", combEvent);
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"ACCEPT")) {
    names.emplace_back(child);
  }
}

bool TimeAcceptRule::takes(const std::wstring& itemName) const {
  // An item can be taken through autoCreateName alone; findName then still returns null, so
  // callers must check its result.
  return findName(itemName) || (autoCreate && itemName == autoCreateName);
}

const TimeAcceptName* TimeAcceptRule::findName(const std::wstring& itemName) const {
  for (const TimeAcceptName& name : names) {
    if (name.acceptName == itemName) {
      // The first match wins. The pointer leads into names and lasts only while that vector is
      // unchanged.
      return &name;
    }
  }
  return nullptr;
}

}  // namespace TimeManagement
