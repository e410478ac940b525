// Reading node files: XMLNode::load from a path or a text, and the tree
// builder that turns the token list into nodes. Log lines go to "MyXML.log".

#include "core/XMLReader.h"

#include <memory>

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
  const std::wstring& text = token.text;
  return text.size() == name.size() + 1 && text.front() == L'/' &&
         text.compare(1, std::wstring::npos, name) == 0;
}

bool isTag(const XMLToken& token) {
  return token.type == XMLToken::kOpeningTag || token.type == XMLToken::kSelfClosingTag;
}

// Builds one element and, through itself, its subtree. The index is shared
// with the caller: on return it stands on the element's closing tag, or
// just before the token that ended a self-closing element's attributes.
class TreeBuilder {
 public:
  TreeBuilder(const XMLTokenList& tokens, std::size_t& index) : tokens_(tokens), index_(index) {}

  bool build(XMLNode& node, int depth);

 private:
  void logItems(const XMLNode& node, unsigned int children, unsigned int texts,
                unsigned int attributes);

  const XMLTokenList& tokens_;
  std::size_t& index_;
  // Set when an element lies too deep: every open element then gives up.
  bool refused_ = false;
  unsigned int loggedNodes_ = 0;
};

void TreeBuilder::logItems(const XMLNode& node, unsigned int children, unsigned int texts,
                           unsigned int attributes) {
  if (loggedNodes_ < kXMLMaxLoggedNodes) {
    logLine(
        xmlLog(), LogLevel::Detail, LogType::Information,
        {kLoad, L"Node: ", node.name, L" Items found N,P,A: ", platform::crt::formatUInt(children),
         L" ", platform::crt::formatUInt(texts), L" ", platform::crt::formatUInt(attributes)});
  } else if (loggedNodes_ == kXMLMaxLoggedNodes) {
    logLine(xmlLog(), LogLevel::Detail, LogType::Information,
            {kLoad, L"More than ", platform::crt::formatUInt(kXMLMaxLoggedNodes),
             L" nodes: the others are not logged"});
  }
  ++loggedNodes_;
}

bool TreeBuilder::build(XMLNode& node, int depth) {
  if (index_ >= tokens_.size() || !isTag(tokens_[index_])) {
    return false;
  }
  const XMLToken& own = tokens_[index_];
  if (depth > kXMLMaxDepth) {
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
  unsigned int children = 0, texts = 0, attributes = 0;
  LogScope nested(xmlLog());
  for (;; ++index_) {
    if (index_ >= tokens_.size()) {
      // A missing closing tag is not a failure: the element holds what was read.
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
      node.addChild(child.release());
      ++children;
      if (refused_) {
        return false;
      }
    } else if (token.type == XMLToken::kFreeText) {
      auto* text = new XMLProperty;
      result = text->read(tokens_, index_) && result;
      node.addProperty(text);
      ++texts;
    } else if (token.type == XMLToken::kAttribute) {
      auto* attribute = new XMLAttribute(L"");
      result = attribute->read(tokens_, index_) && result;
      node.addAttribute(attribute);
      ++attributes;
    }
  }
  logItems(node, children, texts, attributes);
  nested.leave();
  if (selfClosing) {
    --index_;
  }
  return result;
}

bool parseText(XMLNode& node, std::wstring_view text) {
  logLine(xmlLog(), LogLevel::Progress, LogType::Information,
          {kLoad, L" Try parsing XML String: "});
  std::wstring storage;
  const std::wstring_view uncommented =
      XMLCommentRemover::run(text, storage, [](std::wstring_view removed) {
        logLine(xmlLog(), LogLevel::Detail, LogType::Information,
                {kLoad, L"Comment removed: ", removed});
      });
  const XMLTokenList tokens = XMLTokenizer::run(uncommented);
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
  return TreeBuilder(tokens, index).build(*this, 1);
}

}  // namespace Zelvo
