// Reading node files: XMLNode::load from a path or a text, and the tree
// builder that turns the token list into nodes. Log lines go to "MyXML.log".

#include "core/XMLReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <core/File.h>
#include <core/GOBManager.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/XMLCommentRemover.h>
#include <core/XMLItemStack.h>
#include <core/XMLNode.h>
#include <core/XMLRegion.h>
#include <core/XMLTokenizer.h>
#include <core/XMLUnits.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

namespace {

constexpr wchar_t kLoad[] = L"Zelvo::XMLNode::load";

ModuleLogger& xmlLog() {
  return moduleLog(LogModule::XML);
}

// Whether the `size` bytes at `a` and at `b` are the same. Names are short:
// they are compared a word at a time, the last word overlapping the one
// before it where the size is not a multiple of a word, which costs less
// than a call to compare them or a loop over their units.
template <class Word>
bool readerSameWords(const std::byte* a, const std::byte* b, std::size_t size) {
  const auto word = [](const std::byte* at) {
    Word value;
    std::memcpy(&value, at, sizeof(Word));
    return value;
  };
  for (std::size_t i = 0; i + sizeof(Word) < size; i += sizeof(Word)) {
    if (word(a + i) != word(b + i)) {
      return false;
    }
  }
  return word(a + size - sizeof(Word)) == word(b + size - sizeof(Word));
}

// Inlined where a closing tag is checked: a call costs about as much as the
// comparison.
[[gnu::always_inline]] inline bool readerSameBytes(const std::byte* a, const std::byte* b,
                                                   std::size_t size) {
  if (size >= sizeof(std::uint64_t)) {
    return readerSameWords<std::uint64_t>(a, b, size);
  }
  if (size >= sizeof(std::uint32_t)) {
    return readerSameWords<std::uint32_t>(a, b, size);
  }
  if (size >= sizeof(std::uint16_t)) {
    return readerSameWords<std::uint16_t>(a, b, size);
  }
  return size == 0 || *a == *b;
}

// Whether `token` is "/" followed by `name`, the closing tag of that name.
template <class Unit>
bool closes(const XMLUnitToken<Unit>& token, std::basic_string_view<Unit> name) {
  const std::basic_string_view<Unit> text = token.text;
  if (text.size() != name.size() + 1 || text.front() != '/') {
    return false;
  }
  return readerSameBytes(reinterpret_cast<const std::byte*>(text.data() + 1),
                         reinterpret_cast<const std::byte*>(name.data()),
                         name.size() * sizeof(Unit));
}

template <class Unit>
bool isTag(const XMLUnitToken<Unit>& token) {
  return token.type == XMLToken::kOpeningTag || token.type == XMLToken::kSelfClosingTag;
}

}  // namespace

// The cursors the tree is built from, with one interface: whether they are
// at the end, the token they stand on and advance(). The builder is made for
// each, so no token chooses between them. Both can be copied: the builder
// reads from a copy of its own.

// The tokens of a text, read one at a time; stands on the first.
template <class Unit>
class XMLStreamCursor {
 public:
  // As the tokenizer of `text` and `storage` (XMLTokenizer.h).
  XMLStreamCursor(std::basic_string_view<Unit> text, std::basic_string<Unit>& storage)
      : tokenizer_(text, storage) {
    advance();
  }

  bool atEnd() const { return ended_; }
  const XMLUnitToken<Unit>& token() const { return current_; }
  // Inlined with the tokenizer's next() into the builder's loop. Once the
  // tokenizer has no token left it never has one again.
  [[gnu::always_inline]] void advance() {
    if (tokenizer_.next(current_)) {
      ++read_;
    } else {
      ended_ = true;
    }
  }
  // The tokens the tokenizer gave so far.
  std::size_t read() const { return read_; }

 private:
  XMLTokenizer<Unit> tokenizer_;
  XMLUnitToken<Unit> current_;
  bool ended_ = false;
  std::size_t read_ = 0;
};

// A list of wide tokens, along which the caller's index moves; each token
// is given as the tokenizer would give it. stepBack() goes back to the
// token before the current one.
class XMLListCursor {
 public:
  XMLListCursor(const XMLTokenList& list, std::size_t& index) : list_(&list), index_(&index) {
    takeToken();
  }

  bool atEnd() const { return *index_ >= list_->size(); }
  const XMLUnitToken<wchar_t>& token() const { return current_; }
  void advance() {
    ++*index_;
    takeToken();
  }
  void stepBack() {
    --*index_;
    takeToken();
  }

 private:
  void takeToken() {
    if (atEnd()) {
      return;
    }
    const XMLToken& listed = (*list_)[*index_];
    current_ = {listed.text, {}, listed.type};
    if (listed.type == XMLToken::kAttribute) {
      const XMLAttributeParts parts = splitAttributeToken(listed.text);
      current_.text = parts.name;
      current_.value = parts.value;
    }
  }

  const XMLTokenList* list_;
  std::size_t* index_;
  XMLUnitToken<wchar_t> current_;
};

// Builds one element and its subtree from a cursor of either kind, in one
// loop over the tokens, the elements still open on a stack of their own.
// The cursor is shared with the caller: at the end it stands on the
// element's closing tag, or on the token that ended a self-closing
// element's attributes, which is the caller's to read.
//
// Every item and text read is placed in the region of the node read into.
// An element's items collect on stacks shared by the whole tree and move
// into the element once it ends, so that each of its lists is placed once,
// at its size. The elements' log lines are collected too, each with
// the tabs of its nesting level, and written in one piece before an error
// line and at the end: a write to the log costs far more than the line.
// An element's lines are nested one level below its parent's: the builder
// counts the levels itself and hands them to the log only for an error
// line, which the log indents.
template <class Unit>
class XMLTreeBuilder {
 public:
  // Whether the tokens' texts stay where they are for as long as the region
  // (wide texts and bytes), or are copied into it, widened. Bytes are read
  // only from text the region keeps, so they always stay; they are widened
  // in the region when first seen as wide characters.
  enum Texts { kTextsCopied, kTextsStay };

  // A refused file's reason goes to `refusal` too, unless it is null.
  XMLTreeBuilder(XMLRegion& region, Texts texts, std::wstring* refusal = nullptr)
      : region_(region),
        refusal_(refusal),
        textsStay_(texts == kTextsStay),
        log_(xmlLog()),
        logging_(logEnableCount() > 0),
        nesting_(log_.nesting()) {}
  XMLTreeBuilder(const XMLTreeBuilder&) = delete;
  XMLTreeBuilder& operator=(const XMLTreeBuilder&) = delete;
  ~XMLTreeBuilder() { writeLines(); }

  // Reads the element the cursor stands on into `node`, nested `depth`
  // levels deep; false when there is none or one lies too deep.
  template <class Cursor>
  bool build(Cursor& cursor, XMLNode& node, int depth);

 private:
  struct Marks {
    std::size_t attributes, texts, children;
  };
  // An element whose items are being read: its node, name and nesting
  // level, whether it closes itself, and where its items start.
  struct OpenElement {
    XMLNode* node;
    std::basic_string_view<Unit> name;
    Marks marks;
    int depth;
    bool selfClosing;
  };

  // The loop of build(), on the builder's own copy of the cursor: inlined,
  // the copy's tokenizer keeps its position in registers.
  template <class Cursor>
  [[gnu::always_inline]] inline bool buildFrom(Cursor& tokens, XMLNode& node, int depth);
  // Opens the element whose tag the cursor stands on, read into `node`, and
  // moves past the tag; false, and nothing opened, when it lies too deep.
  template <class Cursor>
  [[gnu::always_inline]] inline bool open(Cursor& tokens, XMLNode& node, int depth);
  // The innermost open element, which has taken its items, ends: it goes to
  // its parent's children.
  void close();
  // `child` lay too deep: every open element takes what it has read.
  void refuse(XMLNode* child);

  // Hands the items collected since `marks` over to `node`. The arrays of
  // its three lists lie one after another, in one place in the region.
  void adopt(XMLNode& node, const Marks& marks);
  // Hands one list its items, its array at `place`; answers where the next
  // array goes.
  template <class Item>
  static std::byte* adoptItems(std::byte* place, XMLItemStack<Item>& pending, std::size_t from,
                               XMLItemList<Item>& list);
  // A new item in the region.
  template <class Item>
  Item* place();
  // Inlined in the loop of build(), which runs once per token.
  void readAttribute(const XMLUnitToken<Unit>& token);
  void readText(std::basic_string_view<Unit> text);
  // Makes `text`, of an item placed in the region, see a token's text.
  void placeText(XMLString& text, std::basic_string_view<Unit> units) {
    if constexpr (std::is_same_v<Unit, char>) {
      text.referBytesInRegion(units, region_);
    } else {
      text.referInRegion(seen(units), region_);
    }
  }
  // Where the tree sees a token's text as wide characters: where it is, or
  // a copy in the region.
  std::wstring_view seen(std::basic_string_view<Unit> text) {
    if constexpr (std::is_same_v<Unit, wchar_t>) {
      if (textsStay_) {
        return text;
      }
    }
    return region_.widen(text);
  }
  // Called only while logging, up to the bound of logged elements.
  void logItems(const XMLNode& node, const Marks& marks, int depth);
  // A line nested `levels` deeper than the first element's parent.
  void collectLine(int levels, std::initializer_list<std::wstring_view> pieces);
  void writeLines();
  // Writes the lines collected, then an error line nested `levels` deeper
  // than the first element's parent.
  void logError(int levels, int level, std::initializer_list<std::wstring_view> pieces);

  XMLRegion& region_;
  std::wstring* refusal_;
  bool textsStay_;
  ModuleLogger& log_;
  bool logging_;
  // The log's nesting when the build started.
  int nesting_;
  XMLItemStack<XMLAttribute> attributes_;
  XMLItemStack<XMLProperty> texts_;
  XMLItemStack<XMLNode> children_;
  std::vector<OpenElement> open_;
  unsigned int loggedNodes_ = 0;
  std::wstring lines_;
};

template <class Unit>
void XMLTreeBuilder<Unit>::adopt(XMLNode& node, const Marks& marks) {
  const std::size_t count = attributes_.size() - marks.attributes + texts_.size() - marks.texts +
                            children_.size() - marks.children;
  if (count == 0) {
    return;
  }
  std::byte* place =
      static_cast<std::byte*>(region_.allocate(count * sizeof(void*), alignof(void*)));
  place = adoptItems(place, attributes_, marks.attributes, node.attributes_);
  place = adoptItems(place, texts_, marks.texts, node.properties_);
  adoptItems(place, children_, marks.children, node.children_);
}

template <class Unit>
template <class Item>
std::byte* XMLTreeBuilder<Unit>::adoptItems(std::byte* place, XMLItemStack<Item>& pending,
                                            std::size_t from, XMLItemList<Item>& list) {
  const std::size_t count = pending.size() - from;
  Item* const* items = pending.from(from);
  pending.popTo(from);
  if (count == 0) {
    return place;
  }
  if (!list.empty()) {
    // A node loaded a second time keeps what it held; the room at `place`
    // stays unused.
    for (std::size_t i = 0; i < count; ++i) {
      list.push_back(items[i]);
    }
    return place;
  }
  auto** array = reinterpret_cast<Item**>(place);
  // Lists are short: a loop costs less than a call to copy them.
  for (std::size_t i = 0; i < count; ++i) {
    array[i] = items[i];
  }
  list.adoptRegionArray(array, count);
  return place + count * sizeof(Item*);
}

template <class Unit>
template <class Item>
Item* XMLTreeBuilder<Unit>::place() {
  Item* item = new (region_.allocate(sizeof(Item), alignof(Item))) Item();
  item->home_ = &region_;
  return item;
}

template <class Unit>
[[gnu::always_inline]] inline void XMLTreeBuilder<Unit>::readAttribute(
    const XMLUnitToken<Unit>& token) {
  XMLAttribute* attribute = place<XMLAttribute>();
  placeText(attribute->name, token.text);
  placeText(attribute->value_, token.value);
  attributes_.push(attribute);
}

template <class Unit>
[[gnu::always_inline]] inline void XMLTreeBuilder<Unit>::readText(
    std::basic_string_view<Unit> text) {
  XMLProperty* property = place<XMLProperty>();
  placeText(property->value_, text);
  texts_.push(property);
}

template <class Unit>
void XMLTreeBuilder<Unit>::collectLine(int levels,
                                       std::initializer_list<std::wstring_view> pieces) {
  lines_.append(static_cast<std::size_t>(std::max(nesting_ + levels, 0)), L'\t');
  for (const std::wstring_view piece : pieces) {
    lines_ += piece;
  }
  lines_ += L'\n';
}

template <class Unit>
void XMLTreeBuilder<Unit>::writeLines() {
  if (!lines_.empty()) {
    log_.write(LogLevel::Detail, LogType::Information, lines_, false);
    lines_.clear();
  }
}

template <class Unit>
void XMLTreeBuilder<Unit>::logError(int levels, int level,
                                    std::initializer_list<std::wstring_view> pieces) {
  writeLines();
  if (!logging_) {
    return;
  }
  for (int i = 0; i < levels; ++i) {
    log_.indent();
  }
  logLine(log_, level, LogType::Error, pieces);
  for (int i = 0; i < levels; ++i) {
    log_.unindent();
  }
}

template <class Unit>
void XMLTreeBuilder<Unit>::logItems(const XMLNode& node, const Marks& marks, int depth) {
  const unsigned int logged = loggedNodes_++;
  if (logged < kXMLMaxLoggedNodes) {
    collectLine(depth, {kLoad, L"Node: ", node.name, L" Items found N,P,A: ",
                        platform::crt::formatUInt(children_.size() - marks.children), L" ",
                        platform::crt::formatUInt(texts_.size() - marks.texts), L" ",
                        platform::crt::formatUInt(attributes_.size() - marks.attributes)});
  } else {
    collectLine(depth, {kLoad, L"More than ", platform::crt::formatUInt(kXMLMaxLoggedNodes),
                        L" nodes: the others are not logged"});
  }
}

template <class Unit>
template <class Cursor>
bool XMLTreeBuilder<Unit>::build(Cursor& cursor, XMLNode& node, int depth) {
  Cursor tokens = cursor;
  const bool built = buildFrom(tokens, node, depth);
  cursor = tokens;
  return built;
}

template <class Unit>
template <class Cursor>
bool XMLTreeBuilder<Unit>::buildFrom(Cursor& tokens, XMLNode& node, int depth) {
  if (tokens.atEnd() || !isTag(tokens.token()) || !open(tokens, node, depth)) {
    return false;
  }
  for (;;) {
    const OpenElement& element = open_.back();
    if (tokens.atEnd()) {
      // A missing closing tag is not a failure: the element holds what was read.
      adopt(*element.node, element.marks);
      logError(element.depth, LogLevel::Detail,
               {kLoad, L"Node: ", element.node->name, L" not closed"});
    } else {
      const XMLUnitToken<Unit>& token = tokens.token();
      if (!closes(token, element.name) &&
          !(element.selfClosing && token.type != XMLToken::kAttribute)) {
        if (token.type == XMLToken::kAttribute) {
          readAttribute(token);
        } else if (token.type == XMLToken::kFreeText) {
          readText(token.text);
        } else if (isTag(token) && !token.text.empty() && token.text.front() != '/') {
          // Closing tags of other elements, and empty tags, are passed over.
          XMLNode* child = place<XMLNode>();
          if (!open(tokens, *child, element.depth + 1)) {
            refuse(child);
            return false;
          }
          continue;
        }
        tokens.advance();
        continue;
      }
      // Past the bound (and its note) no element is logged.
      if (logging_ && loggedNodes_ <= kXMLMaxLoggedNodes) {
        logItems(*element.node, element.marks, element.depth);
      }
      adopt(*element.node, element.marks);
    }
    // The token that ended a self-closing element's attributes is its
    // parent's to read.
    const bool readOn = !element.selfClosing || tokens.atEnd();
    close();
    if (open_.empty()) {
      return true;
    }
    if (readOn) {
      tokens.advance();
    }
  }
}

template <class Unit>
template <class Cursor>
bool XMLTreeBuilder<Unit>::open(Cursor& tokens, XMLNode& node, int depth) {
  // The name and the type, not the whole token: copied as a whole, the
  // token is read in wider pieces than the tokenizer wrote it in, and the
  // processor waits until those writes are done.
  const std::basic_string_view<Unit> name = tokens.token().text;
  const bool selfClosing = tokens.token().type == XMLToken::kSelfClosingTag;
  if (depth > kXMLMaxDepth) {
    const std::wstring why = L"Node: " + widenXMLText(name) + L" nested deeper than " +
                             platform::crt::formatInt(kXMLMaxDepth) + L" levels, file refused";
    logError(depth - 1, LogLevel::Normal, {kLoad, why});
    if (refusal_) {
      *refusal_ = why;
    }
    return false;
  }
  // A node placed here has no string of its own yet; the node read into
  // keeps the one it has.
  if (node.home_ == &region_) {
    placeText(node.name, name);
  } else {
    node.name.refer(seen(name));
  }
  tokens.advance();
  // Each field is written where it stays: an element written beside the
  // stack and copied in would be read in wider pieces than it was written
  // in, and the processor would wait for those writes.
  OpenElement& element = open_.emplace_back();
  element.node = &node;
  element.name = name;
  element.marks = {attributes_.size(), texts_.size(), children_.size()};
  element.depth = depth;
  element.selfClosing = selfClosing;
  return true;
}

template <class Unit>
void XMLTreeBuilder<Unit>::close() {
  XMLNode* const node = open_.back().node;
  open_.pop_back();
  if (!open_.empty()) {
    children_.push(node);
  }
}

template <class Unit>
void XMLTreeBuilder<Unit>::refuse(XMLNode* child) {
  children_.push(child);
  while (!open_.empty()) {
    adopt(*open_.back().node, open_.back().marks);
    close();
  }
}

namespace {

void logCommentRemoved(std::wstring_view removed) {
  logLine(xmlLog(), LogLevel::Detail, LogType::Information, {kLoad, L"Comment removed: ", removed});
}

// A failed load's reason: logged as an error line of the load and, unless
// `why` is null, handed to the caller.
void refuseLoad(std::wstring* why, const std::wstring& reason) {
  logLine(xmlLog(), LogLevel::Normal, LogType::Error, {kLoad, L" ", reason});
  if (why) {
    *why = reason;
  }
}

// Reads the tokens of `text` (comments removed) into `node`; the free texts
// that lose bars go to `unbarred`. Why it fails goes to `why` (may be null).
template <class Unit>
bool buildTree(XMLNode& node, XMLRegion& region, std::basic_string_view<Unit> text,
               std::basic_string<Unit>& unbarred, typename XMLTreeBuilder<Unit>::Texts texts,
               std::wstring* why) {
  XMLStreamCursor<Unit> tokens(text, unbarred);
  if (tokens.atEnd()) {
    refuseLoad(why, L"Tokens found: 0");
    return false;
  }
  // Whatever follows the first top-level element is not read.
  std::wstring refusal;
  const bool built = XMLTreeBuilder<Unit>(region, texts, &refusal).build(tokens, node, 1);
  if (!built && refusal.empty()) {
    refuseLoad(why, L"No element found");
  } else if (!built && why) {
    *why = refusal;
  }
  logLine(xmlLog(), LogLevel::Detail, LogType::Information,
          {kLoad, L" Tokens read: ", platform::crt::formatUInt(tokens.read())});
  return built;
}

void logParsing() {
  logLine(xmlLog(), LogLevel::Progress, LogType::Information,
          {kLoad, L" Try parsing XML String: "});
}

// Reads `text`, wide characters or bytes that the region keeps, into
// `node`: the tree sees its texts there, or, when comments are removed, in
// what is left of it, which the region then keeps too.
template <class Unit>
bool parseKept(XMLNode& node, XMLRegion& region, std::basic_string_view<Unit> text,
               std::wstring* why) {
  logParsing();
  std::basic_string<Unit> storage;
  std::basic_string_view<Unit> kept = XMLCommentRemover::run(text, storage, logCommentRemoved);
  if (kept.data() != text.data()) {
    kept = region.keep(std::move(storage));
  }
  return buildTree<Unit>(node, region, kept, region.keep(std::basic_string<Unit>()),
                         XMLTreeBuilder<Unit>::kTextsStay, why);
}

// Reads UTF-16 units into `node`: the tree's texts are widened into the
// node's region, so the units need not outlive the load.
template <class Unit>
bool parseUnits(XMLNode& node, XMLRegion& region, std::basic_string_view<Unit> text,
                std::wstring* why) {
  logParsing();
  std::basic_string<Unit> storage;
  const std::basic_string_view<Unit> uncommented =
      XMLCommentRemover::run(text, storage, logCommentRemoved);
  std::basic_string<Unit> unbarred;
  return buildTree(node, region, uncommented, unbarred, XMLTreeBuilder<Unit>::kTextsCopied, why);
}

// A file's bytes, decoded as decodeFileText decodes them. UTF-16LE code
// units are read where they lie when they lie at an even address: the
// bytes of a file are storage that any such units may be read from.
bool parseFileBytes(XMLNode& node, XMLRegion& region, std::span<const std::uint8_t> bytes,
                    std::wstring* why) {
  if (!hasUTF16Mark(bytes)) {
    return parseKept(
        node, region,
        region.copy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
        why);
  }
  const std::span<const std::uint8_t> units = bytes.subspan(2, (bytes.size() - 2) / 2 * 2);
  if (reinterpret_cast<std::uintptr_t>(units.data()) % alignof(char16_t) == 0) {
    return parseUnits(
        node, region,
        std::u16string_view(reinterpret_cast<const char16_t*>(units.data()), units.size() / 2),
        why);
  }
  std::u16string aligned(units.size() / 2, u'\0');
  std::memcpy(aligned.data(), units.data(), units.size());
  return parseUnits(node, region, std::u16string_view(aligned), why);
}

bool loadPath(XMLNode& node, XMLRegion& region, const std::wstring& path, std::wstring* why) {
  File file(L"ZelvoXMLNode_" + path);
  if (!file.loadFile(path, GOBManager::getInstance().getOrder(L"DEFAULT"))) {
    refuseLoad(why, path + L" nicht gefunden!");
    return false;
  }
  if (file.getSize() > kXMLMaxFileBytes) {
    refuseLoad(why, path + L" is larger than " + platform::crt::formatInt(kXMLMaxFileBytes >> 20) +
                        L" MB, file refused");
    return false;
  }
  logLine(xmlLog(), LogLevel::Detail, LogType::Information, {kLoad, L" ", path, L" geladen!"});
  const LogScope nested(xmlLog());
  const FileBytes bytes = file.getTextBytes();
  return parseFileBytes(node, region, std::span(bytes.data(), bytes.size()), why);
}

}  // namespace

bool XMLNode::load(const std::wstring& text, int mode) {
  return load(std::wstring(text), mode);
}

bool XMLNode::load(std::wstring&& text, int mode) {
  return mode == 0 ? loadPath(*this, region(), text, nullptr)
                   : parseKept(*this, region(), std::wstring_view(region().keep(std::move(text))),
                               nullptr);
}

bool XMLNode::loadFile(const std::wstring& path, std::wstring& why) {
  return loadPath(*this, region(), path, &why);
}

bool XMLNode::loadFileBytes(std::span<const std::uint8_t> bytes) {
  return parseFileBytes(*this, region(), bytes, nullptr);
}

// After a self-closing element the index stays just before the token that
// ended its attributes, so that the caller's next step comes to it.
bool XMLNode::load(const XMLTokenList& tokens, std::size_t& index) {
  XMLListCursor cursor(tokens, index);
  const bool selfClosing = !cursor.atEnd() && cursor.token().type == XMLToken::kSelfClosingTag;
  const bool built = XMLTreeBuilder<wchar_t>(region(), XMLTreeBuilder<wchar_t>::kTextsCopied)
                         .build(cursor, *this, 1);
  if (selfClosing && !cursor.atEnd()) {
    cursor.stepBack();
  }
  return built;
}

}  // namespace Zelvo
