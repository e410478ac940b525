#pragma once
// What the fuzz target of "profile.prf" does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is written as "profile.prf" in the working folder, loaded and
// saved; a second manager loads what was saved and saves again. The two
// saved files must be the same, or the players' progress would change
// from one start of the game to the next.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <game/app/TimeProfilManager.h>
#include <game/app/TimeUnlockClassManager.h>

namespace fuzz {

inline std::string profileFileBytes() {
  std::ifstream in("profile.prf", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void profileFile(const std::uint8_t* data, std::size_t size) {
  TimeManagement::TimeUnlockClassManager::getInstance()->clear();
  std::ofstream("profile.prf", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string saved;
  {
    TimeManagement::TimeProfilManager first(L"profile.prf");
    first.load();
    first.save();
    saved = profileFileBytes();
  }
  {
    TimeManagement::TimeProfilManager second(L"profile.prf");
    if (!second.load()) {
      std::abort();  // what the game wrote must read back
    }
    second.save();
  }
  if (profileFileBytes() != saved) {
    std::abort();
  }
  TimeManagement::TimeUnlockClassManager::getInstance()->clear();
}

}  // namespace fuzz
