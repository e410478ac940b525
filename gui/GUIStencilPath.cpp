/*
 * Fills and empties the flag chain, zeroing unused entries because equality compares the whole
 * array.
 */
#include "gui/GUIStencilPath.h"

namespace Zelvo {

void GUIStencilPath::append(bool clips) {
  if (length_ < kCapacity) {
    entries_[length_++] = clips ? 1 : 0;
  }
}

void GUIStencilPath::clear() {
  entries_.fill(0);
  length_ = 0;
}

}  // namespace Zelvo
