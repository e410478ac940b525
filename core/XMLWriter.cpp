// Writing node files: UTF-16LE after an FF FE mark, one tab per depth, LF
// line ends and no line end after the last closing tag. Nothing is escaped.

#include <cstdint>
#include <sstream>
#include <string_view>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

namespace {

// UTF-16LE code units in one block. Text is nearly always in the basic
// plane; any other character is left to writeUTF16LE.
void writeUnits(std::ostream& out, std::wstring_view text) {
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint32_t>(text[i]);
    if (code <= 0xFFFF) {
      bytes += static_cast<char>(code & 0xFF);
      bytes += static_cast<char>(code >> 8);
      continue;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.clear();
    writeUTF16LE(out, text.substr(i, 1));
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

bool XMLNode::writeUTF16(std::ostream& out, unsigned int depth) {
  // The text is composed whole and converted once: much cheaper than a
  // stream call per piece.
  std::wstring text;
  const auto write = [&text](const auto& self, const XMLNode& node, unsigned int level) -> void {
    const std::wstring tabs(level, L'\t');
    text += tabs;
    text += L'<';
    text += node.name;
    for (const auto& attribute : node.attributes_) {
      text += L' ';
      text += attribute->name;
      text += L"=\"";
      text += attribute->getValue();
      text += L'"';
    }
    const bool hasChildren = !node.children_.empty();
    if (!hasChildren && node.properties_.empty() && !node.attributes_.empty()) {
      text += L"/>";
      return;
    }
    text += hasChildren ? L">\n" : L"> ";
    if (hasChildren && !node.properties_.empty()) {
      text += tabs;
    }
    for (const auto& property : node.properties_) {
      text += L"\"|";
      text += property->getValue();
      text += L"|\"";
      text += hasChildren && property == node.properties_.back() ? L'\n' : L' ';
    }
    for (const auto& child : node.children_) {
      self(self, *child, level + 1);
      text += L'\n';
    }
    if (hasChildren) {
      text += tabs;
    }
    text += L"</";
    text += node.name;
    text += L'>';
  };
  write(write, *this, depth);
  writeUnits(out, text);
  return true;
}

bool XMLNode::save(const std::wstring& path, bool unicode) {
  if (!unicode) {
    globalLog().write(LogLevel::Essential, LogType::Warning,
                      L"UNICODE ist aktiviert!\"" + path +
                          L"\" wird automatisch als UNICODE Datei gespeichert!\n");
  }
  std::ostringstream bytes;
  bytes.write("\xFF\xFE", 2);
  writeUTF16(bytes, 0);
  const std::string data = std::move(bytes).str();
  // Written beside the old file and renamed over it: a crash leaves the old
  // file or the new one, never a part.
  return platform::win32::writeFile(path, data.data(), data.size());
}

}  // namespace Zelvo
