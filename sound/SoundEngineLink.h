#pragma once
// The sound interface's engine, shared with the objects made from it
// (variables, cues). The interface clears it when it shuts the engine down,
// so an object that outlives the engine sees null and leaves the engine's
// freed objects alone.

#include <vector>

#include <core/Retained.h>

class IXACT3Engine;
class IXACT3Cue;

namespace Zelvo {

struct SoundEngineLink {
  // Lets go of the engine's cue (its sound plays on). While the engine's
  // per-frame work runs, which reports ended cues to us, the engine still
  // holds the cue it reports: it is let go of once the work is done.
  void letGo(IXACT3Cue* cue);
  // After the work: lets go of the cues put aside meanwhile.
  void workDone();

  Retained<IXACT3Engine> engine;
  bool working = false;
  std::vector<IXACT3Cue*> putAside;
};

}  // namespace Zelvo
