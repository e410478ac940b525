#include "game/app/TimeCounterManager.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <game/app/TimeCounter.h>

namespace TimeManagement {

namespace {

// Far deeper than any level's includes; a safety net for cycles that the
// path comparison cannot see (the same file under two spellings).
constexpr std::size_t kMaxIncludeDepth = 16;

// Paths compared as the file layer resolves them: either separator, A-Z in
// either case.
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

void logSkipped(const std::wstring& path, const wchar_t* why) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                           L"TimeCounterManager: " + path + L" skipped: " + why + L"\n");
}

}  // namespace

TimeCounterManager* TimeCounterManager::getInstance() {
  static TimeCounterManager instance;
  return &instance;
}

TimeCounterManager::~TimeCounterManager() {
  clear();
}

void TimeCounterManager::load(const Zelvo::XMLNode& root) {
  std::vector<std::wstring> files;
  loadNode(root, files);
}

void TimeCounterManager::loadNode(const Zelvo::XMLNode& root, std::vector<std::wstring>& files) {
  for (const Zelvo::XMLNode& include : childrenNamed(root, L"COUNTER_FILE")) {
    std::wstring file;
    if (readAttribute(include, L"FILE", file)) {
      loadIncluded(file, files);
    }
  }
  for (const Zelvo::XMLNode& counter : childrenNamed(root, L"COUNTER")) {
    add(new TimeCounter(counter));
  }
}

// `files` holds the chain of files being read, outermost first.
void TimeCounterManager::loadIncluded(const std::wstring& path, std::vector<std::wstring>& files) {
  const std::wstring key = comparablePath(path);
  if (std::find(files.begin(), files.end(), key) != files.end()) {
    logSkipped(path, L"it includes itself");
    return;
  }
  if (files.size() >= kMaxIncludeDepth) {
    logSkipped(path, L"too deeply included");
    return;
  }
  Zelvo::XMLNode included;
  if (!included.load(path, 0)) {
    return;
  }
  files.push_back(key);
  loadNode(included, files);
  files.pop_back();
}

void TimeCounterManager::add(TimeCounter* counter) {
  std::vector<TimeCounter*> replaced;
  std::erase_if(counters_, [&](TimeCounter* old) {
    if (old->getName() != counter->getName()) {
      return false;
    }
    replaced.push_back(old);
    return true;
  });
  counters_.push_back(counter);
  for (TimeCounter* old : replaced) {
    old->release();
  }
}

void TimeCounterManager::initAll() {
  // By index: a change event may empty the registry, which ends the round.
  for (std::size_t i = 0; i < counters_.size(); ++i) {
    counters_[i]->setValue(counters_[i]->getStartValue());
  }
}

void TimeCounterManager::clear() {
  std::vector<TimeCounter*> counters;
  counters.swap(counters_);
  for (TimeCounter* counter : counters) {
    counter->release();
  }
}

TimeCounter* TimeCounterManager::findCounter(const std::wstring& name) const {
  return Zelvo::findByName(counters_, name);
}

}  // namespace TimeManagement
