/*
 * Collects the routine lists of eleven families and offers their routines to the device's registry
 * one by one, in list order. The combined answer is kept for later callers.
 */
#include "shading/RegisterSceneRoutines.h"

#include <string>

#include <shading/SceneRoutines.h>

#include <core/LogLine.h>

namespace Zelvo::shading {
namespace {

bool addSceneRoutines() {
  bool all = true;
  for (const auto& family : {litRoutines(), streetRoutines(), shadowRoutines(), waterRoutines(),
                             skyRoutines(), terrainRoutines(), treeRoutines(), postRoutines(),
                             hdrRoutines(), deferredRoutines(), passImageRoutines()}) {
    for (const ShadingRoutine& routine : family) {
      if (!platform::d3d9::registerShadingRoutine(routine)) {
        const std::wstring name(routine.name.begin(), routine.name.end());
        logLine(moduleLog(LogModule::Effect), LogLevel::Essential, LogType::Error,
                {L" Shading routine refused by the device: ", name});
        // The loop goes on after a refusal, so one taken name costs only that routine.
        all = false;
      }
    }
  }
  return all;
}

}  // namespace

bool registerSceneRoutines() {
  // Initialising the static runs the registration once, even with threads calling together. A
  // false answer is kept too: nothing is tried again.
  static const bool kSceneRoutinesAdded = addSceneRoutines();
  return kSceneRoutinesAdded;
}

}  // namespace Zelvo::shading
