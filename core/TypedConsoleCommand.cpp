/*
 * Splits a console line into a name and arguments and keeps a lower-case twin of each. parse()
 * rebuilds all of them together, so an index checked against args_ also fits lowerArgs_. The
 * numeric getters go through lowerArgOrEmpty(), which hands the number parsers an empty text for a
 * missing argument.
 */
#include "core/TypedConsoleCommand.h"

#include <cstddef>
#include <iterator>

#include <core/ConsoleCommand.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

namespace {

constexpr wchar_t kSeparator = L' ';

// The tokens of `text` between blanks, empty ones dropped.
std::vector<std::wstring> splitAtBlanks(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kSeparator, start);
    if (end == std::wstring::npos) {
      end = text.size();
    }
    // At a leading or repeated blank, end equals start and nothing is stored: in "a  b" the search
    // from 2 stops at 2, so only "a" and "b" remain.
    if (end > start) {
      tokens.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return tokens;
}

}  // namespace

TypedConsoleCommand::TypedConsoleCommand(const std::wstring& line) {
  parse(line);
}

void TypedConsoleCommand::parse(const std::wstring& text) {
  // A copy first: `text` may be one of the members replaced here.
  const std::wstring source = text;
  line_ = source;
  // Stays in place when the line is empty or all blanks; otherwise the first token replaces it.
  name_ = source;
  args_.clear();
  std::vector<std::wstring> tokens = splitAtBlanks(source);
  if (!tokens.empty()) {
    name_ = std::move(tokens.front());
    args_.assign(std::make_move_iterator(tokens.begin() + 1),
                 std::make_move_iterator(tokens.end()));
  }
  lowerLine_ = lowerCaseAtoZ(line_);
  lowerName_ = lowerCaseAtoZ(name_);
  lowerArgs_.clear();
  for (const std::wstring& arg : args_) {
    lowerArgs_.push_back(lowerCaseAtoZ(arg));
  }
}

bool TypedConsoleCommand::is(const std::wstring& text) const {
  return lowerCaseAtoZ(text) == lowerName_;
}

bool TypedConsoleCommand::hasArg(int index) const {
  // The test for a negative index comes first because the callers cast the index to an unsigned
  // type.
  return index >= 0 && index < getArgCount();
}

std::wstring TypedConsoleCommand::lowerArgOrEmpty(int index) const {
  return hasArg(index) ? lowerArgs_[static_cast<std::size_t>(index)] : std::wstring();
}

float TypedConsoleCommand::getArgFloat(const int& index) const {
  // IEEE narrowing: beyond float's range the value rounds to an infinity.
  return static_cast<float>(getArgDouble(index));
}

double TypedConsoleCommand::getArgDouble(const int& index) const {
  return platform::crt::parseDouble(lowerArgOrEmpty(index));
}

int TypedConsoleCommand::getArgInt(const int& index) const {
  return platform::crt::parseInt32(lowerArgOrEmpty(index), 10);
}

unsigned TypedConsoleCommand::getArgHex(const int& index) const {
  return platform::crt::parseUInt32(lowerArgOrEmpty(index), 16);
}

bool TypedConsoleCommand::getArgBool(const int& index) const {
  // Goes through the integer getter, so "0.5" stops at the point, reads as 0 and gives false.
  return getArgInt(index) != 0;
}

std::wstring TypedConsoleCommand::getArgLower(const int& index) const {
  return lowerArgOrEmpty(index);
}

std::wstring TypedConsoleCommand::getArg(const int& index) const {
  return hasArg(index) ? args_[static_cast<std::size_t>(index)] : std::wstring();
}

}  // namespace Zelvo
