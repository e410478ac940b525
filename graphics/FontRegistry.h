#pragma once
// The one rule by which the font manager and its back ends keep fonts,
// styles, font resources and glyph sets: in a list of their own, one
// reference each, with names unique in the list.

#include <core/FindByName.h>

#include <algorithm>
#include <vector>

namespace Zelvo {

// Refuses null, an object the list holds, and an object whose name is
// taken (case-sensitive; the earlier one stays). Otherwise appends it with
// one more reference.
template <class T>
bool addNamed(std::vector<T*>& list, T* object) {
  if (!object || std::find(list.begin(), list.end(), object) != list.end() ||
      findByName(list, object->getName())) {
    return false;
  }
  object->retain();
  list.push_back(object);
  return true;
}

// Releases every entry, first to last, and empties the list.
template <class T>
void releaseAllNamed(std::vector<T*>& list) {
  std::vector<T*> held;
  held.swap(list);
  for (T* object : held)
    object->release();
}

}  // namespace Zelvo
