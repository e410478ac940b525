/*
 * Keeps a list of named formula trees and owns one reference on each, from tokenize until remove
 * or clear gives it back. load reads a term file and its includes through loadNode; evaluate looks
 * a term up by name and runs it.
 */
#include "game/script/SubtermManager.h"

#include <core/FindByName.h>
#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <game/script/Subterm.h>

namespace TimeManagement {

SubtermManager* SubtermManager::getInstance() {
  static SubtermManager instance;
  return &instance;
}

SubtermManager::~SubtermManager() {
  clear();
}

void SubtermManager::load(const Zelvo::XMLNode& root) {
  Zelvo::NodeFileIncludes includes(L"SubtermManager");
  loadNode(root, includes);
}

void SubtermManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  // Included files come first so that this file's own terms replace theirs. The same includes
  // object is passed down through every nested file.
  includes.readEach(root, L"TERM_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& element : childrenNamed(root, L"TERM")) {
    std::wstring text;
    if (!readAttribute(element, L"TERM", text)) {
      continue;
    }
    std::wstring name;
    readAttribute(element, L"NAME", name);
    remove(findTerm(name));
    Subterm* term = Subterm::tokenize(text);
    term->rename(name);
    terms_.push_back(term);
  }
}

double SubtermManager::evaluate(const std::wstring& name,
                                const std::vector<float>& variables) const {
  const Subterm* term = findTerm(name);
  return term ? term->evaluate(variables) : 0.0;
}

// The entries leave the list before their references are released, so terms_ holds no pointer to a
// freed term. Null is accepted, which lets loadNode pass on a failed lookup.
void SubtermManager::remove(Subterm* term) {
  if (!term) {
    return;
  }
  // The list held one reference per entry.
  std::vector<Subterm*> dropped(std::erase(terms_, term), term);
  Zelvo::releaseAll(dropped);
}

void SubtermManager::clear() {
  Zelvo::releaseAll(terms_);
}

Subterm* SubtermManager::findTerm(const std::wstring& name) const {
  return Zelvo::findByName(terms_, name);
}

}  // namespace TimeManagement
