// Writing node files: UTF-16LE after an FF FE mark, one tab per depth, LF
// line ends and no line end after the last closing tag. Nothing is escaped.

#include <sstream>
#include <string>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLReader.h>
#include <core/XMLUnitBuffer.h>
#include <platform/crt/NumberText.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

void XMLNode::writeUnits(XMLUnitBuffer& out, unsigned int depth) const {
  out.append(XMLUnitBuffer::Tabs{depth}, u'<', name);
  for (const XMLAttribute* attribute : attributes_) {
    out.append(u' ', attribute->name, u"=\"", attribute->valueText(), u'"');
  }
  const bool hasChildren = !children_.empty();
  if (!hasChildren && properties_.empty() && !attributes_.empty()) {
    out.append(u"/>");
    return;
  }
  out.append(u'>', hasChildren ? u'\n' : u' ');
  if (hasChildren && !properties_.empty()) {
    out.append(XMLUnitBuffer::Tabs{depth});
  }
  for (const XMLProperty* property : properties_) {
    const bool lineEnds = hasChildren && property == properties_.back();
    out.append(u"\"|", property->valueText(), u"|\"", lineEnds ? u'\n' : u' ');
  }
  for (const XMLNode* child : children_) {
    child->writeUnits(out, depth + 1);
    out.append(u'\n');
  }
  out.append(XMLUnitBuffer::Tabs{hasChildren ? depth : 0}, u"</", name, u'>');
}

bool XMLNode::writeUTF16(std::ostream& out, unsigned int depth) {
  XMLUnitBuffer units(out);
  writeUnits(units, depth);
  return true;
}

std::string XMLNode::fileBytes() const {
  std::ostringstream out;
  {
    XMLUnitBuffer units(out);
    units.append(u'\xFEFF');
    writeUnits(units, 0);
  }
  return std::move(out).str();
}

bool XMLNode::save(const std::wstring& path, bool unicode) {
  if (!unicode) {
    globalLog().write(LogLevel::Essential, LogType::Warning,
                      L"UNICODE ist aktiviert!\"" + path +
                          L"\" wird automatisch als UNICODE Datei gespeichert!\n");
  }
  return saveFileBytes(path, fileBytes());
}

bool XMLNode::saveFileBytes(const std::wstring& path, const std::string& bytes) {
  if (static_cast<long long>(bytes.size()) > kXMLMaxFileBytes) {
    globalLog().write(LogLevel::Essential, LogType::Error,
                      L"XMLNode::save " + path + L" would be larger than " +
                          platform::crt::formatInt(kXMLMaxFileBytes >> 20) +
                          L" MB, which no load takes: not written\n");
    return false;
  }
  // Written beside the old file and renamed over it: a crash leaves the old
  // file or the new one, never a part.
  return platform::win32::writeFile(path, bytes.data(), bytes.size());
}

}  // namespace Zelvo
