#pragma once
// The log lines of failing sound-engine calls. Each names the method, the
// source line of the call and the call itself, so a line in the log leads
// straight to the code:
//
//   " Zelvo::Soundbank::play2D Line: 120 m_soundbank->Prepare(p_index,0,0,&cue->m_cue) failed!"
//
// The interface's start-up writes to the sound module's log, everything
// else to the program-wide log.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zelvo {

class ModuleLogger;

// The source line of the call, filled in at the call site. (Not
// std::source_location: the standard library's needs a builtin that not every
// compiler we build with has.)
using CallerLine = std::uint_least32_t;

std::wstring soundFailureLine(std::wstring_view method, std::uint_least32_t line,
                              std::wstring_view expression, std::wstring_view ending);

// An error line "... failed!" on the program-wide log.
void logSoundFailure(std::wstring_view method, std::wstring_view expression,
                     CallerLine line = __builtin_LINE());
// The same on the sound module's log.
void logSoundModuleFailure(std::wstring_view method, std::wstring_view expression,
                           CallerLine line = __builtin_LINE());
// A cue that would not start: "start = cue->start() returned false!".
void logCueStartFailure(std::wstring_view method, CallerLine line = __builtin_LINE());

// A name as the sound engine looks it up: in the ANSI code page, unknown
// characters as blanks, cut to the 1023 bytes the engine's name buffers
// hold.
std::string soundEngineName(const std::wstring& name);

}  // namespace Zelvo
