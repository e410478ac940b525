/*
 * Turns one belt-part record from XML into a live belt part. The constructor only reads the record
 * into fields; createPart, which leaves those fields unchanged, later looks up the named template,
 * clones it, initialises the clone and then applies colour, direction and position. The neighbour
 * names are stored but not used for joining in createPart.
 */
#include "game/objects/TimeFliessbandInsert.h"

#include <utility>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeFliessbandPart.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

namespace {

std::optional<std::wstring> optionalText(const Zelvo::XMLNode& node, const std::wstring& key) {
  std::wstring text;
  if (!Zelvo::readAttribute(node, key, text)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

TimeFliessbandInsert::TimeFliessbandInsert(const Zelvo::XMLNode& node, std::wstring beltColour)
    : colour(std::move(beltColour)) {
  Zelvo::readAttribute(node, L"NAME", name);
  Zelvo::readAttribute(node, L"NAME_TO_TAKE", partTemplate);
  Zelvo::readAttribute(node, L"START", start);
  Zelvo::readAttribute(node, L"REVERSE", reverse);
  Zelvo::readAttribute(node, L"WELD", weld);
  nextName = optionalText(node, L"NEXT_NAME");
  prevName = optionalText(node, L"PREV_NAME");
  const std::vector<float> xy = Zelvo::readNumberList(node, L"POSITION");
  // With fewer than two numbers the position stays unset and createPart skips the move; numbers
  // after the second are ignored.
  if (xy.size() >= 2) {
    position = D3DXVECTOR2(xy[0], xy[1]);
  }
}

TimeFliessbandPart* TimeFliessbandInsert::createPart(const std::wstring& beltName) const {
  const auto* source = dynamic_cast<const TimeFliessbandPart*>(
      TimeRenderObjectManager::getInstance()->findVorlage(partTemplate));
  if (!source) {
    logObjectsWarning(L"TimeFliessband \"" + beltName + L"\": part \"" + name + L"\" names \"" +
                      partTemplate + L"\", which is no belt part among the templates; left out");
    return nullptr;
  }
  // The unchecked cast holds because clone() is overridden in TimeFliessbandPart to make a part of
  // that class.
  auto* part = static_cast<TimeFliessbandPart*>(source->clone());
  part->init();
  if (!colour.empty()) {
    part->setColor(colour, 0.0);
    for (TimeRenderObject* sub : part->getSubs()) {
      sub->setColor(colour, 0.0);
    }
  }
  // This flips the flag copied from the template rather than setting it, so a reversed template
  // combined with REVERSE="1" runs forwards.
  if (reverse) {
    part->toggleReversed();
  }
  if (position) {
    // Only the position is replaced; the rest of the placement stays as the clone had it.
    TimeRenderObject::Placement placement = part->getLocation(false);
    placement.position = *position;
    part->moveTo(placement, part->isRelativeToParent(), 0.0);
  }
  return part;
}

}  // namespace TimeManagement
