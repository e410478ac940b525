#pragma once
// The one rule by which the font manager and its back ends keep fonts,
// styles, font resources and glyph sets: in a list of their own, one
// reference each, with names unique in the list.

#include <algorithm>
#include <vector>

#include <core/FindByName.h>
#include <core/Retained.h>

namespace Zelvo {

// Refuses null, an object the list holds, and an object whose name is
// taken (case-sensitive; the earlier one stays). Otherwise appends it with
// one more reference. releaseAll (core/Retained.h) empties such a list.
template <class T>
bool addNamed(std::vector<Retained<T>>& list, T* object) {
  if (!object || std::find(list.begin(), list.end(), object) != list.end() ||
      findByName(list, object->getName())) {
    return false;
  }
  list.emplace_back(object);
  return true;
}

}  // namespace Zelvo
