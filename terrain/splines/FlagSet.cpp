/*
 * Keeps on/off flags as bits of one word, changed singly, by mask, as a whole or from the SET and
 * UNSET lists of an XML node.
 */
#include "terrain/splines/FlagSet.h"

#include <core/XMLNode.h>

namespace Zelvo {

namespace flag_set {
namespace {

// The integer values of the list's properties are the bit numbers; the property names play no
// part.
void applyList(FlagSet& flags, const XMLNode* list, bool on) {
  if (!list) {
    return;
  }
  for (unsigned int i = 0; i < list->countProperties(); ++i) {
    flags.setBit(static_cast<unsigned int>(list->getProperty(i)->getInt()), on);
  }
}

}  // namespace
}  // namespace flag_set

FlagSet& FlagSet::clear() {
  word_ = 0;
  return *this;
}

FlagSet& FlagSet::assign(std::uint32_t word) {
  word_ = word;
  return *this;
}

bool FlagSet::test(int bit) const {
  return (word_ & maskOf(static_cast<unsigned int>(bit))) != 0;
}

FlagSet& FlagSet::setBit(unsigned int bit, bool on) {
  if (on) {
    word_ |= maskOf(bit);
  } else {
    word_ &= ~maskOf(bit);
  }
  return *this;
}

void FlagSet::merge(std::uint32_t mask, bool on) {
  word_ = on ? (word_ | mask) : (word_ & mask);
}

FlagSet& FlagSet::load(const XMLNode& node) {
  flag_set::applyList(*this, node.getChild(L"SET", -1), true);
  // Runs after SET, so a bit listed in both ends up off; bits in neither list keep their state.
  flag_set::applyList(*this, node.getChild(L"UNSET", -1), false);
  return *this;
}

}  // namespace Zelvo
