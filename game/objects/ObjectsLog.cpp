/*
 * Passes a warning to the global log at normal level, adding the line break.
 */
#include "game/objects/ObjectsLog.h"

#include <core/LogModule.h>

namespace TimeManagement {

void logObjectsWarning(const std::wstring& text) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning, text + L"\n");
}

}  // namespace TimeManagement
