// Writing node files: UTF-16LE after an FF FE mark, one tab per depth, LF
// line ends and no line end after the last closing tag. Nothing is escaped.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

// Writes UTF-16LE code units to a stream through a buffer of its own, so
// that the stream is called once per few thousand characters.
class XMLUnitBuffer {
 public:
  explicit XMLUnitBuffer(std::ostream& out) : out_(out) {}
  XMLUnitBuffer(const XMLUnitBuffer&) = delete;
  XMLUnitBuffer& operator=(const XMLUnitBuffer&) = delete;
  ~XMLUnitBuffer() { flush(); }

  void append(std::wstring_view text) {
    while (!text.empty()) {
      const std::size_t count = std::min(text.size(), room());
      // Characters outside the basic plane (possible in a 32-bit wchar_t)
      // are rare: the piece is copied, and written again one character at
      // a time when one of them turns up.
      std::uint32_t all = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(text[i]);
        all |= code;
        units_[used_ + i] = static_cast<char16_t>(code);
      }
      if (all <= 0xFFFF) {
        used_ += count;
      } else {
        for (std::size_t i = 0; i < count; ++i) {
          appendCharacter(static_cast<std::uint32_t>(text[i]));
        }
      }
      text.remove_prefix(count);
    }
  }
  void append(std::u16string_view units) {
    for (const char16_t unit : units) {
      append(unit);
    }
  }
  void append(char16_t unit) {
    room();
    units_[used_++] = unit;
  }
  void appendTabs(unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) {
      append(u'\t');
    }
  }

  void flush() {
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t i = 0; i < used_; ++i) {
        units_[i] = static_cast<char16_t>(units_[i] << 8 | units_[i] >> 8);
      }
    }
    out_.write(reinterpret_cast<const char*>(units_.data()),
               static_cast<std::streamsize>(2 * used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kUnits = 16384;

  // Free units in the buffer, at least one.
  std::size_t room() {
    if (used_ == kUnits) {
      flush();
    }
    return kUnits - used_;
  }

  // A character above U+FFFF becomes its surrogate pair, one beyond
  // Unicode U+FFFD.
  void appendCharacter(std::uint32_t code) {
    if (code > 0xFFFF && code <= 0x10FFFF) {
      append(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      append(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      append(static_cast<char16_t>(code > 0xFFFF ? 0xFFFD : code));
    }
  }

  std::ostream& out_;
  std::array<char16_t, kUnits> units_;
  std::size_t used_ = 0;
};

void XMLNode::writeUnits(XMLUnitBuffer& out, unsigned int depth) const {
  out.appendTabs(depth);
  out.append(u'<');
  out.append(name.view());
  for (const XMLAttribute* attribute : attributes_) {
    out.append(u' ');
    out.append(attribute->name.view());
    out.append(u"=\"");
    out.append(attribute->valueView());
    out.append(u'"');
  }
  const bool hasChildren = !children_.empty();
  if (!hasChildren && properties_.empty() && !attributes_.empty()) {
    out.append(u"/>");
    return;
  }
  out.append(hasChildren ? u">\n" : u"> ");
  if (hasChildren && !properties_.empty()) {
    out.appendTabs(depth);
  }
  for (const XMLProperty* property : properties_) {
    out.append(u"\"|");
    out.append(property->valueView());
    out.append(u"|\"");
    out.append(hasChildren && property == properties_.back() ? u'\n' : u' ');
  }
  for (const XMLNode* child : children_) {
    child->writeUnits(out, depth + 1);
    out.append(u'\n');
  }
  if (hasChildren) {
    out.appendTabs(depth);
  }
  out.append(u"</");
  out.append(name.view());
  out.append(u'>');
}

bool XMLNode::writeUTF16(std::ostream& out, unsigned int depth) {
  XMLUnitBuffer units(out);
  writeUnits(units, depth);
  return true;
}

bool XMLNode::save(const std::wstring& path, bool unicode) {
  if (!unicode) {
    globalLog().write(LogLevel::Essential, LogType::Warning,
                      L"UNICODE ist aktiviert!\"" + path +
                          L"\" wird automatisch als UNICODE Datei gespeichert!\n");
  }
  std::ostringstream out;
  {
    XMLUnitBuffer units(out);
    units.append(u'\xFEFF');
    writeUnits(units, 0);
  }
  const std::string bytes = std::move(out).str();
  // Written beside the old file and renamed over it: a crash leaves the old
  // file or the new one, never a part.
  return platform::win32::writeFile(path, bytes.data(), bytes.size());
}

}  // namespace Zelvo
