#pragma once
// The in-game console as the object editor uses it: a click with the
// console open types the picked object's name into its line. The program
// hands the engine's console over (services/EngineConsole.h).

#include <string>

namespace Zelvo {

class EditorConsole {
 public:
  virtual ~EditorConsole() = default;
  virtual bool isOpen() const = 0;
  // At the cursor of the line being typed.
  virtual void insertText(const std::wstring& text) = 0;
};

}  // namespace Zelvo
