/*
 * Builds one-line failure messages and prepares names for engine lookups. The three log functions
 * pass their text through soundFailureLine and differ in the log they write to and in the wording.
 */
#include "sound/SoundLog.h"

#include <core/AnsiConversion.h>
#include <core/LogModule.h>

namespace Zelvo {

namespace {

constexpr int kFailureLevel = LogLevel::Essential;
constexpr std::size_t kEngineNameBytes = 1023;

}  // namespace

std::wstring soundFailureLine(std::wstring_view method, std::uint_least32_t line,
                              std::wstring_view expression, std::wstring_view ending) {
  std::wstring text = L" ";
  text += method;
  text += L" Line: ";
  text += std::to_wstring(line);
  text += L" ";
  text += expression;
  text += ending;
  text += L"\n";
  return text;
}

void logSoundFailure(std::wstring_view method, std::wstring_view expression, CallerLine line) {
  globalLog().write(kFailureLevel, LogType::Error,
                    soundFailureLine(method, line, expression, L" failed!"));
}

void logSoundModuleFailure(std::wstring_view method, std::wstring_view expression,
                           CallerLine line) {
  moduleLog(LogModule::SoundInterface)
      .write(kFailureLevel, LogType::Error,
             soundFailureLine(method, line, expression, L" failed!"));
}

void logCueStartFailure(std::wstring_view method, CallerLine line) {
  globalLog().write(kFailureLevel, LogType::Error,
                    soundFailureLine(method, line, L"start = cue->start()", L" returned false!"));
}

std::string soundEngineName(const std::wstring& name) {
  std::string ansi = wideToAnsi(name);
  // Measured after the conversion because the limit counts bytes, not wide characters: 1500 bytes
  // become 1023, while 1023 pass unchanged.
  if (ansi.size() > kEngineNameBytes) {
    ansi.resize(kEngineNameBytes);
  }
  return ansi;
}

}  // namespace Zelvo
