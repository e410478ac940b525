// The in-game console's place in the engine: the keys of the keyboard's
// typed-always signal go to the line editor (ConsoleLineEditor.h) while the
// command line enabled the console; and the engine's own "E_" commands.

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/Windows.h>

namespace Zelvo {

void ZelvoEngine::onConsoleKey(KeyState& keys, const unsigned char& scanCode) {
  if (inGameConsoleEnabled_) {
    console_.onKey(keys, scanCode);
  }
}

namespace engine_console {
namespace {

// Sets the log threshold of the messages `mask` selects.
template <int mask>
void setOutputPriority(ZelvoEngine& /*engine*/, TypedConsoleCommand& line) {
  globalLog().setThreshold(line.getArgInt(0), mask);
  line.setAnswer(L"");
}

}  // namespace
}  // namespace engine_console

const ConsoleCommandRow<ZelvoEngine> ZelvoEngine::kCommands[] = {
    {L"E_Exit", 1, L"E_Exit 1; um Anwendung zu beenden",
     [](ZelvoEngine& engine, TypedConsoleCommand& line) {
       if (line.getArgBool(0)) {
         engine.quit(0);
       } else {
         line.setAnswer(L" still running!");
       }
     }},
    {L"E_MaxConsoleHistory", 1,
     L"E_MaxConsoleHistory anz; um L\u00e4nge der Consolenhistory zu setzen",
     [](ZelvoEngine& engine, TypedConsoleCommand& line) {
       engine.console_.setMaxHistory(line.getArgInt(0));
       line.setAnswer(L"");
     }},
    {L"E_Debug", 1, L"E_Debug 0/1; um Debugeinstellungen zu aktivieren",
     [](ZelvoEngine& engine, TypedConsoleCommand& line) {
       engine.debug_ = line.getArgBool(0);
       line.setAnswer(L"");
     }},
    {L"E_ShowOutputWindow", 1, L"E_ShowOutputWindow 0/1; um Ausgabefenster zu zeigen/verstecken",
     [](ZelvoEngine& engine, TypedConsoleCommand& line) {
       const bool show = line.getArgBool(0);
       globalLog().showConsole(show);
       if (show) {
         ShowWindow(engine.window_.getHWND(), SW_SHOW);
       }
       line.setAnswer(L"");
     }},
    {L"E_SetErrorOutputPriority", 1,
     L"E_SetErrorOutputPriority 0 - 100; zum Fehlermeldungen filtern 0- viele 100 wenige",
     &engine_console::setOutputPriority<LogMask::Error>},
    {L"E_SetWarningOutputPriority", 1,
     L"E_SetWarningOutputPriority 0 - 100; zum Warnmeldungen filtern 0- viele 100 wenige",
     &engine_console::setOutputPriority<LogMask::Warning>},
    {L"E_SetInfoOutputPriority", 1,
     L"E_SetInfoOutputPriority 0 - 100; zum Infomeldungen filtern 0- viele 100 wenige",
     &engine_console::setOutputPriority<LogMask::Information>},
};

void ZelvoEngine::registerConsoleCommands() {
  addCommands(kCommands);
}

}  // namespace Zelvo
