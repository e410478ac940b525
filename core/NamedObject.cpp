#include "core/NamedObject.h"

#include <sstream>
#include <string_view>

#include <core/LogModule.h>
#include <core/XMLNode.h>

namespace Zelvo {

namespace {

constexpr wchar_t kNameAttribute[] = L"NAME";

// One information line per construction, copy, rename and destruction.
// Objects are made and dropped by the thousand when a scene loads, and the
// line is mostly below the log's threshold: it is joined only when the log
// will write it.
void logEvent(const std::wstring& name, std::wstring_view event) {
  if (logEnableCount() <= 0 || LogLevel::Fine < globalLog().infoThreshold()) {
    return;
  }
  constexpr std::wstring_view kPrefix = L"NamedObject: ";
  std::wstring line;
  line.reserve(kPrefix.size() + name.size() + event.size() + 1);
  line.append(kPrefix).append(name).append(event).push_back(L'\n');
  globalLog().write(LogLevel::Fine, LogType::Information, line, true);
}

std::wstring nameOrId(const XMLNode* node, std::int32_t id) {
  const XMLAttribute* attribute = node ? node->getAttribute(kNameAttribute) : nullptr;
  return attribute ? attribute->getValue() : std::to_wstring(id);
}

}  // namespace

std::int32_t NamedObject::idCounter = 0;

std::int32_t NamedObject::takeId() {
  const std::int32_t id = idCounter;
  // Wraps like the 32-bit counter it is instead of overflowing.
  idCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(idCounter) + 1u);
  return id;
}

NamedObject::NamedObject(const std::wstring& name) : id_(takeId()), name_(name) {
  logEvent(name_, L" created");
}

NamedObject::NamedObject() : id_(takeId()), name_(std::to_wstring(id_)) {
  logEvent(name_, L" created");
}

NamedObject::NamedObject(const NamedObject& other)
    : sigslot::has_slots<sigslot::single_threaded>(other), id_(takeId()), name_(other.name_) {
  logEvent(name_, L" copied");
}

NamedObject::NamedObject(const XMLNode* node) : id_(takeId()), name_(nameOrId(node, id_)) {
  logEvent(name_, L" created");
}

NamedObject& NamedObject::operator=(const NamedObject& other) {
  name_ = other.name_;
  return *this;
}

NamedObject::~NamedObject() {
  destroyed.emit(this);
  logEvent(name_, L" deleted");
}

void NamedObject::load(const XMLNode* node) {
  if (const XMLAttribute* attribute = node ? node->getAttribute(kNameAttribute) : nullptr) {
    name_ = attribute->getValue();
  }
}

void NamedObject::save(XMLNode* node) {
  if (node) {
    node->addAttribute(new XMLAttribute(kNameAttribute, name_));
  }
}

void NamedObject::release() {
  if (refCount_ == 0) {
    std::wostringstream msg;
    msg << L'"' << name_ << L"\" Release() on Objekt with Zero RefCount !\n";
    globalLog().write(LogLevel::Normal, LogType::Warning, msg.str(), true);
    return;
  }
  if (--refCount_ == 0) {
    delete this;
  }
}

void NamedObject::rename(const std::wstring& newName) {
  // Copies, because a receiver may rename the object again, or delete it,
  // before the log line is written.
  const std::wstring renamedTo = newName;
  const std::wstring oldName = name_;
  name_ = renamedTo;
  nameChanged.emit(this, renamedTo, oldName);
  logEvent(oldName, L" renamed in " + renamedTo);
}

}  // namespace Zelvo
