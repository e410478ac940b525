#include "core/ConsoleCommand.h"

namespace Zelvo {

std::wstring lowerCaseAtoZ(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& unit : lower) {
    if (unit >= L'A' && unit <= L'Z') {
      unit = static_cast<wchar_t>(unit - L'A' + L'a');
    }
  }
  return lower;
}

ConsoleCommand::ConsoleCommand(const std::wstring& name, const int& argumentCount,
                               const std::wstring& usage)
    : name_(name), lowerName_(lowerCaseAtoZ(name)), argumentCount_(argumentCount), usage_(usage) {}

bool ConsoleCommand::is(const std::wstring& text) const {
  return lowerCaseAtoZ(text) == lowerName_;
}

}  // namespace Zelvo
