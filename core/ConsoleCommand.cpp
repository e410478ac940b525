/*
 * Folds the name once at construction, so a comparison lower-cases just the given text: "ex_STOP"
 * matches a command registered as "EX_stop".
 */
#include "core/ConsoleCommand.h"

namespace Zelvo {

ConsoleCommand::ConsoleCommand(const std::wstring& name, const int& argumentCount,
                               const std::wstring& usage)
    : name_(name), lowerName_(lowerCaseAtoZ(name)), argumentCount_(argumentCount), usage_(usage) {}

bool ConsoleCommand::is(const std::wstring& text) const {
  return lowerCaseAtoZ(text) == lowerName_;
}

}  // namespace Zelvo
