// The in-game console's place in the engine: the keys of the keyboard's
// typed-always signal go to the line editor (ConsoleLineEditor.h) while the
// command line enabled the console; and the engine's own "E_" commands.

#include <utility>

#include <core/ConsoleCommand.h>
#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/Windows.h>

namespace Zelvo {

void ZelvoEngine::onConsoleKey(KeyState& keys, const unsigned char& scanCode) {
  if (inGameConsoleEnabled_) {
    console_.onKey(keys, scanCode);
  }
}

void ZelvoEngine::registerConsoleCommands() {
  const std::pair<const wchar_t*, const wchar_t*> commands[] = {
      {L"E_Exit", L"E_Exit 1; um Anwendung zu beenden"},
      {L"E_MaxConsoleHistory",
       L"E_MaxConsoleHistory anz; um L\u00e4nge der Consolenhistory zu setzen"},
      {L"E_Debug", L"E_Debug 0/1; um Debugeinstellungen zu aktivieren"},
      {L"E_ShowOutputWindow", L"E_ShowOutputWindow 0/1; um Ausgabefenster zu zeigen/verstecken"},
      {L"E_SetErrorOutputPriority",
       L"E_SetErrorOutputPriority 0 - 100; zum Fehlermeldungen filtern 0- viele 100 wenige"},
      {L"E_SetWarningOutputPriority",
       L"E_SetWarningOutputPriority 0 - 100; zum Warnmeldungen filtern 0- viele 100 wenige"},
      {L"E_SetInfoOutputPriority",
       L"E_SetInfoOutputPriority 0 - 100; zum Infomeldungen filtern 0- viele 100 wenige"},
  };
  for (const auto& [name, usage] : commands) {
    addCommand(new ConsoleCommand(name, 1, usage));
  }
}

void ZelvoEngine::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  const std::pair<const wchar_t*, int> thresholds[] = {
      {L"E_SetErrorOutputPriority", LogMask::Error},
      {L"E_SetWarningOutputPriority", LogMask::Warning},
      {L"E_SetInfoOutputPriority", LogMask::Information},
  };
  if (command.is(L"E_Exit")) {
    if (line.getArgBool(0)) {
      quit(0);
    } else {
      line.setAnswer(L" still running!");
    }
    return;
  }
  if (command.is(L"E_MaxConsoleHistory")) {
    console_.setMaxHistory(line.getArgInt(0));
  } else if (command.is(L"E_Debug")) {
    debug_ = line.getArgBool(0);
  } else if (command.is(L"E_ShowOutputWindow")) {
    const bool show = line.getArgBool(0);
    globalLog().showConsole(show);
    if (show) {
      ShowWindow(window_.getHWND(), SW_SHOW);
    }
  } else {
    for (const auto& [name, mask] : thresholds) {
      if (command.is(name)) {
        globalLog().setThreshold(line.getArgInt(0), mask);
      }
    }
  }
  line.setAnswer(L"");
}

}  // namespace Zelvo
