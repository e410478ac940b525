#pragma once
// What the term file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a term file into the level's term registry, and every
// term is evaluated with no variables, with a few and with NaN; then the
// whole input, decoded as a file would be, is read as one formula. Included
// files are left out: the bytes under test are the input's own.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <core/File.h>
#include <fuzz/NodeFileFuzz.h>
#include <game/script/Subterm.h>
#include <game/script/SubtermManager.h>

namespace fuzz {

inline const std::vector<std::vector<float>>& termVariables() {
  static const std::vector<std::vector<float>> lists = {
      {}, {5.0f, 7.0f, -1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN()}};
  return lists;
}

inline void termFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"TERM_FILE");
  TimeManagement::SubtermManager& terms = *TimeManagement::SubtermManager::getInstance();
  terms.load(root);
  for (const TimeManagement::Subterm* term : terms.getTerms()) {
    for (const std::vector<float>& variables : termVariables()) {
      term->evaluate(variables);
      terms.evaluate(term->getName(), variables);
    }
  }
  terms.clear();
  TimeManagement::Subterm* whole =
      TimeManagement::Subterm::tokenize(Zelvo::decodeFileText(std::span(data, size)));
  for (const std::vector<float>& variables : termVariables()) {
    whole->evaluate(variables);
  }
  whole->release();
}

}  // namespace fuzz
