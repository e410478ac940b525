#pragma once
// The in-memory form of a node file: a tree of named nodes, each with ordered
// attributes, free texts and children, all owned by the node. Names need not
// be unique; every lookup takes the first exact, case-sensitive match.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <core/XMLAttribute.h>
#include <core/XMLProperty.h>
#include <core/XMLToken.h>
#include <core/XMLValueList.h>

namespace Zelvo {

class XMLUnitBuffer;

class XMLNode {
 public:
  XMLNode() = default;
  explicit XMLNode(const std::wstring& nodeName);
  // Deep copy: the name, the children, the free texts, the attributes.
  XMLNode(const XMLNode& other);
  XMLNode& operator=(const XMLNode& other);
  ~XMLNode() = default;

  // Deletes children, free texts and attributes and empties the name.
  void clear();

  // The first attribute with exactly this name; null when there is none.
  XMLAttribute* getAttribute(const std::wstring& attributeName) const;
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
  bool load(const XMLTokenList& tokens, std::size_t& index);
  bool save(const std::wstring& path, bool unicode);
  bool writeUTF16(std::ostream& out, unsigned int depth);

  std::wstring name;

 private:
  // Walks the children of one name without a lookup per index.
  friend class XMLChildRange;
  // Hands each list its items at once.
  friend class XMLTreeBuilder;

  void copyContentsFrom(const XMLNode& other);
  // Appends the text form of this node and its subtree at `depth`.
  void writeUnits(XMLUnitBuffer& out, unsigned int depth) const;

  // Declared in this order so that destruction removes children first, then
  // free texts, then attributes.
  std::vector<std::unique_ptr<XMLAttribute>> attributes_;
  std::vector<std::unique_ptr<XMLProperty>> properties_;
  std::vector<std::unique_ptr<XMLNode>> children_;
};

}  // namespace Zelvo
