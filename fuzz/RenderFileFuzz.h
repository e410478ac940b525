#pragma once
// What the fuzz target of a level's "render.rnd" does with one input; the
// unit tests run the kept inputs through the same function.
//
// The input is read as the render file into the program's list of render
// params, twice (the list keeps duplicates), every name read back, and the
// list emptied as before the next level.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fuzz/NodeFileFuzz.h>
#include <game/app/TimeRenderParamList.h>

namespace fuzz {

inline void renderFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  TimeManagement::TimeRenderParamList& list = *TimeManagement::TimeRenderParamList::getInstance();
  list.load(root);
  const std::size_t once = list.getNames().size();
  list.load(root);
  std::size_t characters = 0;
  for (const std::wstring& name : list.getNames()) {
    characters += name.size();
  }
  if (list.getNames().size() != 2 * once || characters > 2 * size) {
    std::abort();
  }
  list.clear();
}

}  // namespace fuzz
