#pragma once
// What the fuzz targets of node-file readers share: the input read as a
// node file, its include elements put aside, and a tree written back as the
// bytes a saved file would hold.

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <core/File.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace fuzz {

// The input decoded as a file would be (UTF-16LE after FF FE, else one
// character per byte) and read as a node file; false when it does not read.
inline bool readNodeFile(const std::uint8_t* data, std::size_t size, Zelvo::XMLNode& root) {
  return root.load(Zelvo::decodeFileText(std::span<const std::uint8_t>(data, size)), 1);
}

// Renames the root's include elements, so that nothing is read from disk.
inline void skipIncludes(Zelvo::XMLNode& root, const std::wstring& element) {
  for (Zelvo::XMLNode& include : Zelvo::childrenNamed(root, element)) {
    include.name = L"SKIPPED";
  }
}

// The "NAME"s of the root's elements of that kind, at most `limit`.
inline std::vector<std::wstring> namesOf(const Zelvo::XMLNode& root, const std::wstring& element,
                                         std::size_t limit) {
  std::vector<std::wstring> names;
  for (const Zelvo::XMLNode& node : Zelvo::childrenNamed(root, element)) {
    if (names.size() == limit) {
      break;
    }
    if (const Zelvo::XMLAttribute* name = node.getAttribute(L"NAME")) {
      names.push_back(name->getValue());
    }
  }
  return names;
}

inline std::string written(Zelvo::XMLNode& node) {
  std::ostringstream out;
  node.writeUTF16(out, 0);
  return out.str();
}

}  // namespace fuzz
