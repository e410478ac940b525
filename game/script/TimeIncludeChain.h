#pragma once
// The chain of files being read by a level-file loader whose files include
// further files of their kind ("EVENT_FILE", "TERM_FILE", ...), outermost
// first. It refuses a file that is already being read (a file including
// itself, directly or through others) and chains deeper than any level
// needs, each with a log line, so that such data cannot recurse for ever.
//
//   void Registry::loadIncluded(const std::wstring& path, TimeIncludeChain& chain) {
//     Zelvo::XMLNode node;
//     if (!chain.enter(path, node)) return;
//     loadNode(node, chain);
//     chain.leave();
//   }

#include <cstddef>
#include <string>
#include <vector>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeIncludeChain {
 public:
  // Far deeper than any level's includes; a safety net for cycles that the
  // path comparison cannot see (the same file under two spellings).
  static constexpr std::size_t kMaxDepth = 16;

  // `reader` names the loader in log lines.
  explicit TimeIncludeChain(std::wstring reader);

  // Reads the file into `node` and enters it; false when the file is in the
  // chain already, the chain is at its depth limit (both logged) or the file
  // cannot be read (the file layer logs that).
  bool enter(const std::wstring& path, Zelvo::XMLNode& node);
  // Leaves the file entered last.
  void leave();

 private:
  void logSkipped(const std::wstring& path, const wchar_t* why) const;

  std::wstring reader_;
  // Paths as the file layer resolves them: either separator, A-Z in either case.
  std::vector<std::wstring> files_;
};

}  // namespace TimeManagement
