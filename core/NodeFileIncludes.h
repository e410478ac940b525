#pragma once
// The include elements of the level files ("TERM_FILE", "EVENT_FILE",
// "COUNTER_FILE", ...): each names a further file of the same kind, read at
// once by the same rules, which may include others in turn.
//
//   void Registry::load(const XMLNode& root) {
//     Zelvo::NodeFileIncludes includes(L"Registry");
//     loadNode(root, includes);
//   }
//   void Registry::loadNode(const XMLNode& root, Zelvo::NodeFileIncludes& includes) {
//     includes.readEach(root, L"ENTRY_FILE",
//                       [&](const XMLNode& file) { loadNode(file, includes); });
//     ...the entries of root
//   }
//
// A file that would include itself, directly or through others, and a file
// nested deeper than any level needs are skipped with a log line, so broken
// data cannot recurse for ever. A file that cannot be read adds nothing.

#include <functional>
#include <string>
#include <vector>

namespace Zelvo {

class XMLNode;

class NodeFileIncludes {
 public:
  // `reader` names the registry in the log lines.
  explicit NodeFileIncludes(std::wstring reader);
  NodeFileIncludes(const NodeFileIncludes&) = delete;
  NodeFileIncludes& operator=(const NodeFileIncludes&) = delete;

  // Every child `element` of `node` with a "FILE" attribute, in order: the
  // file is loaded and handed to `read`; children without "FILE" are passed
  // over.
  void readEach(const XMLNode& node, const std::wstring& element,
                const std::function<void(const XMLNode&)>& read);

 private:
  void readFile(const std::wstring& path, const std::function<void(const XMLNode&)>& read);

  std::wstring reader_;
  // The files being read, outermost first, as the file layer resolves them.
  std::vector<std::wstring> chain_;
};

}  // namespace Zelvo
