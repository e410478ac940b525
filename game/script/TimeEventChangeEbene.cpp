/*
 * Applies up to three independent depth settings to each target. The term is set before the
 * switch, so a run that gives both turns depth by term on with the new term already in place.
 */
#include "game/script/TimeEventChangeEbene.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventChangeEbene::TimeEventChangeEbene(const Zelvo::XMLNode& node) : TimeEvent(node) {
  std::wstring term;
  if (readAttribute(node, L"TERM_NAME", term)) {
    term_ = term;
  }
  readShort(node, L"USE_TERM", useTerm_);
  float ebene = 0.0f;
  if (readAttribute(node, L"EBENE", ebene)) {
    ebene_ = ebene;
  }
}

bool TimeEventChangeEbene::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    if (term_) {
      target->setEbeneTerm(*term_);
    }
    // An explicit 0 acts like an absent key here, whereas the base depth is an optional because 0
    // is a value it can be set to.
    if (useTerm_ != 0) {
      target->setUseEbeneTerm(useTerm_ > 0);
    }
    if (ebene_) {
      target->setEbene(*ebene_);
    }
  }
  return true;
}

}  // namespace TimeManagement
