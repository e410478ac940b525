#include "core/NodeFileIncludes.h"

#include <algorithm>
#include <utility>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <platform/crt/LetterCase.h>

namespace Zelvo {

namespace {

// Far deeper than any level's includes; a safety net for cycles that the
// path comparison cannot see (the same file under two spellings).
constexpr std::size_t kMaxDepth = 16;

// Paths compared as the file layer resolves them: either separator, A-Z in
// either case.
std::wstring comparablePath(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return platform::crt::lowerCaseAtoZ(path);
}

}  // namespace

NodeFileIncludes::NodeFileIncludes(std::wstring reader) : reader_(std::move(reader)) {}

void NodeFileIncludes::readEach(const XMLNode& node, const std::wstring& element,
                                const std::function<void(const XMLNode&)>& read) {
  for (const XMLNode& include : childrenNamed(node, element)) {
    std::wstring path;
    if (readAttribute(include, L"FILE", path)) {
      readFile(path, read);
    }
  }
}

void NodeFileIncludes::readFile(const std::wstring& path,
                                const std::function<void(const XMLNode&)>& read) {
  const wchar_t* skipped = nullptr;
  const std::wstring key = comparablePath(path);
  if (std::find(chain_.begin(), chain_.end(), key) != chain_.end()) {
    skipped = L"it includes itself";
  } else if (chain_.size() >= kMaxDepth) {
    skipped = L"too deeply included";
  }
  if (skipped) {
    globalLog().write(LogLevel::Normal, LogType::Warning,
                      reader_ + L": " + path + L" skipped: " + skipped + L"\n");
    return;
  }
  XMLNode included;
  if (!included.load(path, 0)) {
    return;
  }
  chain_.push_back(key);
  read(included);
  chain_.pop_back();
}

}  // namespace Zelvo
