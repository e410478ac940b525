#pragma once
// The in-memory form of a node file: a tree of named nodes, each with ordered
// attributes, free texts and children, all owned by the node. Names need not
// be unique; every lookup takes the first exact, case-sensitive match.
//
// A tree read from a file lies in one region owned by the node it was read
// into (XMLRegion.h): reading allocates nothing per item, and the region goes
// when that node is cleared or destroyed. Items added later are built with
// `new`; texts changed later are strings of their own, or kept inside the
// text when short (XMLString.h).

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include <core/XMLAttribute.h>
#include <core/XMLItemList.h>
#include <core/XMLProperty.h>
#include <core/XMLString.h>
#include <core/XMLToken.h>
#include <core/XMLValueList.h>

namespace Zelvo {

class XMLRegion;
class XMLUnitBuffer;

class XMLNode {
 public:
  XMLNode();
  explicit XMLNode(const std::wstring& nodeName);
  // Deep copy: the name, the children, the free texts, the attributes. The
  // copy is built with `new` and does not depend on the original's region.
  XMLNode(const XMLNode& other);
  XMLNode& operator=(const XMLNode& other);
  ~XMLNode();

  // Deletes children, free texts and attributes, empties the name and
  // releases the region of what was read into this node.
  void clear();

  // The first attribute with exactly this name; null when there is none.
  XMLAttribute* getAttribute(const std::wstring& attributeName) const;
  unsigned int countAttributes() const;
  // With a name: the (index+1)-th child of that name (index <= 0: the first).
  // With an empty name: the child at position index (below 0 counts as 0).
  // Null when there are not enough children. Each call scans from the first
  // child: loops over children take childrenNamed (XMLNodeReading.h).
  XMLNode* getChild(const std::wstring& childName, int index = 0) const;
  // Children with exactly this name; all children for an empty name.
  unsigned int countChildren(const std::wstring& childName) const;
  // The free text at `index`; null when the index is not below the count.
  XMLProperty* getProperty(unsigned int index) const;
  unsigned int countProperties() const;

  // Append at the end; the node takes ownership. A null pointer is ignored.
  void addAttribute(XMLAttribute* attribute);
  void addProperty(XMLProperty* property);
  void addChild(XMLNode* child);

  // The text form, defined with the node-file reader and writer.
  // mode 0: `text` is a path to load; mode 1: `text` is the file's text.
  bool load(const std::wstring& text, int mode);
  // The same; a text handed over is kept by the tree rather than copied.
  bool load(std::wstring&& text, int mode);
  // load(path, 0); when it fails, `why` holds the reason the log gives
  // ("data\welt.obj nicht gefunden!", "Node: A nested deeper than 256
  // levels, file refused"), for the one who asked.
  bool loadFile(const std::wstring& path, std::wstring& why);
  // A file's bytes, read as load(decodeFileText(bytes), 1) reads them
  // (File.h), without decoding the whole text first.
  bool loadFileBytes(std::span<const std::uint8_t> bytes);
  bool load(const XMLTokenList& tokens, std::size_t& index);
  // Refused, with a log line and the old file left as it was, when the
  // file would be larger than the reader takes (XMLReader.h): a file the
  // program writes always reads back.
  bool save(const std::wstring& path, bool unicode);
  // The bytes save writes: UTF-16LE after a byte-order mark.
  std::string fileBytes() const;
  // Writes such bytes as save does, with the same refusal.
  static bool saveFileBytes(const std::wstring& path, const std::string& bytes);
  bool writeUTF16(std::ostream& out, unsigned int depth);

  XMLString name;

 private:
  // Walks the children of one name without a lookup per index.
  friend class XMLChildRange;
  // Places the items it reads in the region and hands each list its items
  // at once.
  template <class Unit>
  friend class XMLTreeBuilder;
  template <class Item>
  friend class XMLItemList;

  void copyContentsFrom(const XMLNode& other);
  // Appends the text form of this node and its subtree at `depth`.
  void writeUnits(XMLUnitBuffer& out, unsigned int depth) const;
  // The region that what is read into this node goes to; made on first use.
  XMLRegion& region();
  // Tells the region this node lies in that it is about to hold memory of
  // its own (XMLRegion::itemsHoldMemory).
  void holdMemory();

  XMLItemList<XMLAttribute> attributes_;
  XMLItemList<XMLProperty> properties_;
  XMLItemList<XMLNode> children_;
  // Emptied only after the items above, which may lie in it.
  std::unique_ptr<XMLRegion> region_;
  // The region a node the reader placed lies in: it is destroyed there, not
  // deleted. Null for a node built with `new`; a copy never lies in one.
  XMLRegion* home_ = nullptr;
};

}  // namespace Zelvo
