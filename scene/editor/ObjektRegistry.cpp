/*
 * Offers object names for a command's first argument, either whatever else is typed or just until
 * a second argument begins; both ways end in offerNames.
 */
#include "scene/editor/ObjektRegistry.h"

#include <core/TypedConsoleCommand.h>

namespace Zelvo {

void ObjektRegistry::offerFirstName(const TypedConsoleCommand& line,
                                    std::vector<std::wstring>& completions) {
  offerNames(line.getArg(0), L"", completions);
}

void ObjektRegistry::offerFirstNameAlone(const TypedConsoleCommand& line,
                                         std::vector<std::wstring>& completions) {
  if (line.getArgCount() <= 1) {
    offerFirstName(line, completions);
  }
}

}  // namespace Zelvo
