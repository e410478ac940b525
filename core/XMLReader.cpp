// Reading node files: XMLNode::load from a path or a text, and the tree
// builder that turns the token list into nodes. Log lines go to "MyXML.log".

#include "core/XMLReader.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include <core/File.h>
#include <core/GOBManager.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/XMLCommentRemover.h>
#include <core/XMLNode.h>
#include <core/XMLTokenizer.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

namespace {

constexpr wchar_t kLoad[] = L"Zelvo::XMLNode::load";

ModuleLogger& xmlLog() {
  return moduleLog(LogModule::XML);
}

// Whether `token` is "/" followed by `name`, the closing tag of that name.
bool closes(const XMLToken& token, const std::wstring& name) {
  const std::wstring_view text = token.text;
  return text.size() == name.size() + 1 && text.front() == L'/' && text.substr(1) == name;
}

bool isTag(const XMLToken& token) {
  return token.type == XMLToken::kOpeningTag || token.type == XMLToken::kSelfClosingTag;
}

// Moves the items from `from` on out of `pending` to the end of `list`.
template <class Item>
void moveItems(std::vector<std::unique_ptr<Item>>& pending, std::size_t from,
               std::vector<std::unique_ptr<Item>>& list) {
  list.reserve(list.size() + pending.size() - from);
  list.insert(list.end(), std::make_move_iterator(pending.begin() + static_cast<long>(from)),
              std::make_move_iterator(pending.end()));
  pending.resize(from);
}

}  // namespace

// Builds one element and, through itself, its subtree. The index is shared
// with the caller: on return it stands on the element's closing tag, or
// just before the token that ended a self-closing element's attributes.
//
// An element's items collect on stacks shared by the whole tree and move
// into the element once it ends, so that each of its lists is allocated
// once, at its size. The elements' log lines are collected too, each with
// the tabs of its nesting level, and written in one piece before an error
// line and at the end: a write to the log costs far more than the line.
class XMLTreeBuilder {
 public:
  XMLTreeBuilder(const XMLTokenList& tokens, std::size_t& index) : tokens_(tokens), index_(index) {}
  XMLTreeBuilder(const XMLTreeBuilder&) = delete;
  XMLTreeBuilder& operator=(const XMLTreeBuilder&) = delete;
  ~XMLTreeBuilder() { writeLines(); }

  bool build(XMLNode& node, int depth);

 private:
  struct Marks {
    std::size_t attributes, texts, children;
  };

  // Hands the items collected since `marks` over to `node`.
  void adopt(XMLNode& node, const Marks& marks);
  void logItems(const XMLNode& node, const Marks& marks);
  void collectLine(std::initializer_list<std::wstring_view> pieces);
  void writeLines();

  const XMLTokenList& tokens_;
  std::size_t& index_;
  std::vector<std::unique_ptr<XMLAttribute>> attributes_;
  std::vector<std::unique_ptr<XMLProperty>> texts_;
  std::vector<std::unique_ptr<XMLNode>> children_;
  // Set when an element lies too deep: every open element then gives up.
  bool refused_ = false;
  unsigned int loggedNodes_ = 0;
  std::wstring lines_;
};

void XMLTreeBuilder::adopt(XMLNode& node, const Marks& marks) {
  moveItems(attributes_, marks.attributes, node.attributes_);
  moveItems(texts_, marks.texts, node.properties_);
  moveItems(children_, marks.children, node.children_);
}

void XMLTreeBuilder::collectLine(std::initializer_list<std::wstring_view> pieces) {
  lines_.append(static_cast<std::size_t>(std::max(xmlLog().nesting(), 0)), L'\t');
  for (const std::wstring_view piece : pieces) {
    lines_ += piece;
  }
  lines_ += L'\n';
}

void XMLTreeBuilder::writeLines() {
  if (!lines_.empty()) {
    xmlLog().write(LogLevel::Detail, LogType::Information, lines_, false);
    lines_.clear();
  }
}

void XMLTreeBuilder::logItems(const XMLNode& node, const Marks& marks) {
  const unsigned int logged = loggedNodes_++;
  if (logEnableCount() <= 0) {
    return;
  }
  if (logged < kXMLMaxLoggedNodes) {
    collectLine({kLoad, L"Node: ", node.name, L" Items found N,P,A: ",
                 platform::crt::formatUInt(children_.size() - marks.children), L" ",
                 platform::crt::formatUInt(texts_.size() - marks.texts), L" ",
                 platform::crt::formatUInt(attributes_.size() - marks.attributes)});
  } else if (logged == kXMLMaxLoggedNodes) {
    collectLine({kLoad, L"More than ", platform::crt::formatUInt(kXMLMaxLoggedNodes),
                 L" nodes: the others are not logged"});
  }
}

bool XMLTreeBuilder::build(XMLNode& node, int depth) {
  if (index_ >= tokens_.size() || !isTag(tokens_[index_])) {
    return false;
  }
  const XMLToken& own = tokens_[index_];
  if (depth > kXMLMaxDepth) {
    writeLines();
    logLine(xmlLog(), LogLevel::Normal, LogType::Error,
            {kLoad, L"Node: ", own.text, L" nested deeper than ",
             platform::crt::formatInt(kXMLMaxDepth), L" levels, file refused"});
    refused_ = true;
    return false;
  }
  node.name = own.text;
  const bool selfClosing = own.type == XMLToken::kSelfClosingTag;
  ++index_;
  bool result = true;
  const Marks marks{attributes_.size(), texts_.size(), children_.size()};
  LogScope nested(xmlLog());
  for (;; ++index_) {
    if (index_ >= tokens_.size()) {
      // A missing closing tag is not a failure: the element holds what was read.
      adopt(node, marks);
      writeLines();
      logLine(xmlLog(), LogLevel::Detail, LogType::Error,
              {kLoad, L"Node: ", node.name, L" not closed"});
      return result;
    }
    const XMLToken& token = tokens_[index_];
    if (closes(token, node.name) || (selfClosing && token.type != XMLToken::kAttribute)) {
      break;
    }
    if (isTag(token)) {
      // Closing tags of other elements, and empty tags, are passed over.
      if (token.text.empty() || token.text.front() == L'/') {
        continue;
      }
      auto child = std::make_unique<XMLNode>();
      result = build(*child, depth + 1) && result;
      children_.push_back(std::move(child));
      if (refused_) {
        adopt(node, marks);
        return false;
      }
    } else if (token.type == XMLToken::kFreeText) {
      auto text = std::make_unique<XMLProperty>();
      result = text->read(tokens_, index_) && result;
      texts_.push_back(std::move(text));
    } else if (token.type == XMLToken::kAttribute) {
      auto attribute = std::make_unique<XMLAttribute>(std::wstring());
      result = attribute->read(tokens_, index_) && result;
      attributes_.push_back(std::move(attribute));
    }
  }
  logItems(node, marks);
  adopt(node, marks);
  nested.leave();
  if (selfClosing) {
    --index_;
  }
  return result;
}

namespace {

bool parseText(XMLNode& node, std::wstring_view text) {
  logLine(xmlLog(), LogLevel::Progress, LogType::Information,
          {kLoad, L" Try parsing XML String: "});
  std::wstring storage;
  const std::wstring_view uncommented =
      XMLCommentRemover::run(text, storage, [](std::wstring_view removed) {
        logLine(xmlLog(), LogLevel::Detail, LogType::Information,
                {kLoad, L"Comment removed: ", removed});
      });
  std::wstring unbarredTexts;
  const XMLTokenList tokens = XMLTokenizer::run(uncommented, unbarredTexts);
  if (tokens.empty()) {
    logLine(xmlLog(), LogLevel::Normal, LogType::Error, {kLoad, L" Tokens found: 0"});
    return false;
  }
  logLine(xmlLog(), LogLevel::Detail, LogType::Information,
          {kLoad, L" Tokens found: ", platform::crt::formatUInt(tokens.size())});
  // Whatever follows the first top-level element is not read.
  std::size_t index = 0;
  return node.load(tokens, index);
}

bool loadPath(XMLNode& node, const std::wstring& path) {
  File file(L"ZelvoXMLNode_" + path);
  if (!file.loadFile(path, GOBManager::getInstance().getOrder(L"DEFAULT"))) {
    logLine(xmlLog(), LogLevel::Normal, LogType::Error, {kLoad, L" ", path, L" nicht gefunden!"});
    return false;
  }
  if (file.getSize() > kXMLMaxFileBytes) {
    logLine(xmlLog(), LogLevel::Normal, LogType::Error,
            {kLoad, L" ", path, L" is larger than ",
             platform::crt::formatInt(kXMLMaxFileBytes >> 20), L" MB, file refused"});
    return false;
  }
  logLine(xmlLog(), LogLevel::Detail, LogType::Information, {kLoad, L" ", path, L" geladen!"});
  const LogScope nested(xmlLog());
  return parseText(node, file.getFILE_DATA());
}

}  // namespace

bool XMLNode::load(const std::wstring& text, int mode) {
  return mode == 0 ? loadPath(*this, text) : parseText(*this, text);
}

bool XMLNode::load(const XMLTokenList& tokens, std::size_t& index) {
  return XMLTreeBuilder(tokens, index).build(*this, 1);
}

}  // namespace Zelvo
