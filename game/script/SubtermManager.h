#pragma once
// The named formulas of the loaded level, in load order, from its
// "term.trm" (or the shared "base_term.trm"). The level loader reads the
// file first among the level files and empties the registry before every
// load.
//
// A term file:
//   <TERMS>
//     <TERM_FILE FILE="Data\Level\base_term.trm"/>     read first, the same way
//     <TERM NAME="Depth" TERM="VAR0 * 100 + VAR1"/>
//   </TERMS>
// A later term replaces an earlier one of the same name and goes to the end
// of the list; a "TERM" element without the "TERM" attribute is passed over.

#include <string>
#include <vector>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class Subterm;

class SubtermManager {
 public:
  // Made on the first call, destroyed at program exit.
  static SubtermManager* getInstance();

  SubtermManager(const SubtermManager&) = delete;
  SubtermManager& operator=(const SubtermManager&) = delete;

  // Reads the top element of a term file (whatever its name): first every
  // included file ("TERM_FILE" with "FILE"), then every "TERM".
  void load(const Zelvo::XMLNode& root);
  // The value of the first term of exactly that name; 0 when none has it.
  double evaluate(const std::wstring& name, const std::vector<float>& variables) const;
  // Takes every entry that is `term` out of the list and releases it.
  void remove(Subterm* term);
  // Releases every term.
  void clear();

  // The first term of exactly that name; null when none. No reference is
  // added.
  Subterm* findTerm(const std::wstring& name) const;
  const std::vector<Subterm*>& getTerms() const { return terms_; }

 private:
  SubtermManager() = default;
  ~SubtermManager();

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);

  std::vector<Subterm*> terms_;
};

}  // namespace TimeManagement
