#pragma once
// The engine's in-game console as the object editor types into it.

#include <string>

#include <core/ZelvoEngine.h>
#include <scene/editor/EditorConsole.h>

namespace Zelvo {

class EngineConsole : public EditorConsole {
 public:
  explicit EngineConsole(ZelvoEngine& engine) : engine_(engine) {}

  bool isOpen() const override { return engine_.isConsoleOpen(); }
  void insertText(const std::wstring& text) override { engine_.insertConsoleText(text); }

 private:
  ZelvoEngine& engine_;
};

}  // namespace Zelvo
