/*
 * Moves items between joined belt parts and translates between a part's own time and a coordinate
 * along the whole belt. collectProducts writes the coordinate into each record, and applyPositions
 * reads it back, so both need the same offset and direction for a part. The direction against the
 * belt is passed in and is separate from the reversed flag, which turns the sign of the speed.
 */
#include "game/objects/TimeFliessbandPart.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportProduct.h>

namespace TimeManagement {

TimeFliessbandPart::TimeFliessbandPart(const Zelvo::XMLNode& node) : TimeTransportPart(node) {
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeFliessbandPart*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      reversed_ = source->reversed_;
    }
  }
}

// Copied joints would make a clone hand its items to the neighbours of its source.
TimeFliessbandPart::TimeFliessbandPart(const TimeFliessbandPart& other)
    : TimeTransportPart(other), reversed_(other.reversed_) {}

TimeRenderObject* TimeFliessbandPart::clone() const {
  return new TimeFliessbandPart(*this);
}

bool TimeFliessbandPart::passOn(TimeTransportProduct& product, bool atA, float overshoot) {
  const Joint& joint = atA ? jointA_ : jointB_;
  if (!joint.part) {
    return false;
  }
  // Leaving at A the overshoot (0 or more) carries into the neighbour; leaving
  // at B it is 0 or less, and the neighbour starts the item at its end.
  const float start = joint.atItsA ? overshoot : joint.part->getTotalTime() - overshoot;
  // Leaving at A with an overshoot of 0.5 starts the item at 0.5 if the neighbour's A end meets
  // this part, or at 9.5 if its B end does and its total time is 10.
  return joint.part->addProduct(product.item.get(), joint.atItsA, start, -1.0f) != nullptr;
}

float TimeFliessbandPart::getSpeed() const {
  const float speed = TimeTransportPart::getSpeed();
  return reversed_ ? -speed : speed;
}

// For an offset of 100 and a total time of 20, an item at time 5 gets 105 with the belt and 115
// against it.
void TimeFliessbandPart::collectProducts(float offset, bool againstBelt,
                                         std::vector<TimeTransportProduct*>& out) {
  const float total = getTotalTime();
  for (TimeTransportProduct* product : getProducts()) {
    const float t = product->interpolation.time;
    product->beltPosition = offset + (againstBelt ? total - t : t);
    out.push_back(product);
  }
}

// Nothing is clamped here: a coordinate outside the part's stretch gives a time below 0 or above
// the total.
void TimeFliessbandPart::applyPositions(float offset, bool againstBelt) {
  const float total = getTotalTime();
  for (TimeTransportProduct* product : getProducts()) {
    const float t = product->beltPosition - offset;
    product->interpolation.setTime(againstBelt ? total - t : t);
  }
}

}  // namespace TimeManagement
