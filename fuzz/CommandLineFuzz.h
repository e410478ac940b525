#pragma once
// What the fuzz target of the command line does with one input; the unit
// tests run the kept inputs through the same function.
//
// The input is the command line the program hands the engine (the
// arguments after its name, joined with blanks). The engine reads it before
// it starts, twice: the second reading must leave the same switches, for
// reading depends on nothing the first one changed. The log's enable count,
// which every "DISABLE_LOG" lowers, is put back afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <core/EngineParams.h>
#include <core/GlobalLogger.h>
#include <core/ZelvoEngine.h>

namespace fuzz {

struct CommandLineSwitches {
  bool debug, inGameConsole, showConsole, showConsoleFirst, showVideo, instancing;
  bool operator==(const CommandLineSwitches&) const = default;
};

inline CommandLineSwitches switchesOf(const Zelvo::ZelvoEngine& engine) {
  return {engine.isDebug(),        engine.isInGameConsoleEnabled(),
          engine.getShowConsole(), engine.getShowConsoleFirst(),
          engine.params.showVideo, Zelvo::instancing};
}

inline void commandLine(const std::uint8_t* data, std::size_t size) {
  Zelvo::ZelvoEngine& engine = *Zelvo::ZelvoEngine::getInstance();
  const int enableCount = Zelvo::logEnableCount();
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (!engine.parseCommandLine(line)) {
    std::abort();  // the engine never starts here
  }
  const CommandLineSwitches first = switchesOf(engine);
  engine.parseCommandLine(line);
  if (!(switchesOf(engine) == first)) {
    std::abort();
  }
  Zelvo::setLogEnableCount(enableCount);
}

}  // namespace fuzz
