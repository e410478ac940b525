/*
 * Guards nested file reading with a stack of folded paths: enter adds one only after every check
 * and the load itself succeed, so leave must be called once per true result and not after a false
 * one.
 */
#include "game/script/TimeIncludeChain.h"

#include <algorithm>
#include <utility>

#include <core/LogModule.h>
#include <core/XMLNode.h>

namespace TimeManagement {

namespace {

// Folds a path for comparison only: "Data/A.xml" and "data\a.XML" both become "data\a.xml". The
// file is still loaded and logged under the path as given.
std::wstring comparablePath(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') {
      c = L'\\';
    } else if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c - L'A' + L'a');
    }
  }
  return path;
}

}  // namespace

TimeIncludeChain::TimeIncludeChain(std::wstring reader) : reader_(std::move(reader)) {}

bool TimeIncludeChain::enter(const std::wstring& path, Zelvo::XMLNode& node) {
  std::wstring key = comparablePath(path);
  if (std::find(files_.begin(), files_.end(), key) != files_.end()) {
    logSkipped(path, L"it includes itself");
    return false;
  }
  if (files_.size() >= kMaxDepth) {
    logSkipped(path, L"too deeply included");
    return false;
  }
  if (!node.load(path, 0)) {
    return false;
  }
  files_.push_back(std::move(key));
  return true;
}

void TimeIncludeChain::leave() {
  if (!files_.empty()) {
    files_.pop_back();
  }
}

void TimeIncludeChain::logSkipped(const std::wstring& path, const wchar_t* why) const {
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                           reader_ + L": " + path + L" skipped: " + why + L"\n");
}

}  // namespace TimeManagement
