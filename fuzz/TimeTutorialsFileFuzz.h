#pragma once
// What the fuzz target of "timetutorials.tut" does with one input; the unit
// tests run the kept inputs through the same function.
//
// The input is read as the game's tutorial settings into a tutorial
// controller of its own working with the program's managers (twice: reading
// appends). Every strip the pointers name is asked for, plain and at
// coordinates; no strip is loaded and no profile active, so nothing runs and
// nothing is queued.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fuzz/NodeFileFuzz.h>
#include <game/app/TimeProfilManager.h>
#include <game/app/TimeTutorialController.h>

namespace fuzz {

inline void timeTutorialsFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  TimeManagement::TimeTutorialController controller(
      *TimeManagement::TimeProfilManager::getInstance());
  controller.load(root);
  controller.load(root);
  const std::vector<TimeManagement::TimeTutorialController::UserCoords> coords =
      controller.getUserCoords();
  for (std::size_t i = 0; i < coords.size() && i < 8; ++i) {
    controller.showTutorial(coords[i].strip, false, D3DXVECTOR2(0.0f, 0.0f));
    controller.showTutorial(coords[i].strip, true, D3DXVECTOR2(-1e30f, 5.0f));
  }
  if (controller.isRunning() || !controller.getQueue().empty()) {
    std::abort();
  }
  controller.stop();
}

}  // namespace fuzz
