/*
 * Clones a template for each target and puts the clones into the level or under the target. The
 * action settles the clone count, template and source once, then builds the clones one by one:
 * attach or place, register, initialise. An unknown template makes nothing but still counts as
 * success.
 */
#include "game/script/TimeEventCreateObject.h"

#include <cmath>
#include <optional>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/LevelCounters.h>

namespace TimeManagement {

TimeEventCreateObject::TimeEventCreateObject(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"VORLAGE_NAME", vorlage_);
  readAttribute(node, L"ANZ_OBJS", count_);
  std::wstring counter;
  if (readAttribute(node, L"ANZ_COUNTER", counter)) {
    countCounter_ = counter;
  }
  readAttribute(node, L"AS_SUB_OBJ", asSubObject_);
  readAttribute(node, L"USE_POS", usePosition_);
  readAttribute(node, L"USE_GLOBAL", useGlobal_);
}

bool TimeEventCreateObject::execute(const TimeEventParams& params) {
  const std::uint32_t clones = count();
  const TimeRenderObject* vorlage = TimeRenderObjectManager::getInstance()->findVorlage(vorlage_);
  if (!vorlage) {
    return true;
  }
  const TimeRenderObject* source = params.getObject(L"SRC");
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    for (std::uint32_t i = 0; i < clones; ++i) {
      createFor(*target, *vorlage, source);
    }
  }
  return true;
}

std::uint32_t TimeEventCreateObject::count() const {
  // The fixed count is used when no counter is named, when there are no level counters, or when
  // the counter has no value.
  const LevelCounters* counters = LevelCounters::getInstance();
  const std::optional<float> value =
      countCounter_ && counters ? counters->getValue(*countCounter_) : std::nullopt;
  if (!value) {
    return count_;
  }
  // A count below 0 (or no number) makes nothing rather than wrapping to
  // billions of clones.
  if (!(*value > 0.0f)) {
    return 0;
  }
  // Larger values are capped because converting them to 32 bits would be undefined; 2.9 gives 2
  // clones.
  return *value >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<std::uint32_t>(*value);
}

void TimeEventCreateObject::createFor(TimeRenderObject& target, const TimeRenderObject& vorlage,
                                      const TimeRenderObject* source) const {
  // Held until the clone's init is done: its init event may remove it again.
  const Zelvo::Retained<TimeRenderObject> clone =
      Zelvo::Retained<TimeRenderObject>::adopt(vorlage.clone());
  if (asSubObject_ != 0) {
    target.addSub(clone.get(), false);
  } else {
    // With USE_POS 1 and no source in the bundle this stays null, and the clone keeps the
    // template's place.
    const TimeRenderObject* at = usePosition_ == 1 ? source : usePosition_ == 2 ? &target : nullptr;
    if (at) {
      TimeRenderObject::Placement placement = clone->getLocation(useGlobal_);
      // Only the position is replaced, so the clone keeps its own size and rotation.
      placement.position = at->getLocation(useGlobal_).position;
      clone->moveTo(placement, false, 0.0);
    }
    // The local handle drops its reference on return; this second one remains for the level's
    // list.
    clone->retain();
    TimeRenderObjectManager::getInstance()->addObject(clone.get());
  }
  // Comes after placing and adding, so the init event finds the clone where it belongs.
  clone->init();
}

}  // namespace TimeManagement
