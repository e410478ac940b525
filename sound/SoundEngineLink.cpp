/*
 * Destroys engine cues, queuing them while working is set.
 */
#include "sound/SoundEngineLink.h"

#include <platform/xact3/XACT3.h>

namespace Zelvo {

void SoundEngineLink::letGo(IXACT3Cue* cue) {
  if (!engine || !cue) {
    return;
  }
  if (working) {
    putAside.push_back(cue);
  } else {
    cue->Destroy();
  }
}

void SoundEngineLink::workDone() {
  // Cleared first, or letGo would queue the cues again.
  working = false;
  std::vector<IXACT3Cue*> cues;
  cues.swap(putAside);
  for (IXACT3Cue* cue : cues) {
    letGo(cue);
  }
}

}  // namespace Zelvo
