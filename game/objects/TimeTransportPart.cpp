/*
 * Moves riding items along a waypoint path and reports what happens to them. addProduct makes a
 * ride record with its own path, and update steps the records through advance, which places the
 * item on screen and checks its mark. When a path signals that it passed an end, onEndA or onEndB
 * leads to onEnd, which fires the event, notifies the item and offers the record to passOn.
 * products_ holds one reference per record, so code that takes a record off the list must also
 * adopt that reference. Handlers may change the list in the middle of a step.
 */
#include "game/objects/TimeTransportPart.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransport.h>
#include <game/objects/TimeTransportObject.h>
#include <game/objects/TimeTransportProduct.h>
#include <graphics/BaseSprite.h>

namespace TimeManagement {

TimeTransportPart::TimeTransportPart(const Zelvo::XMLNode& node) : TimeRenderObject(node) {
  // Listed in the order of PartEvent from ON_TRANSPORT_END_A on; the two must change together.
  static constexpr const wchar_t* kEventWords[] = {L"ON_TRANSPORT_END_A", L"ON_TRANSPORT_END_B",
                                                   L"ON_ADD", L"ON_REMOVE", L"ON_PARAM_REACHED"};
  growEventTable(PART_EVENT_COUNT);
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimeTransportPart*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      copyTransportData(*source);
      setEbene(source->getEbene());
    }
  }
  readEvents(node, kEventWords, std::size(kEventWords), ON_TRANSPORT_END_A);
  // An own WAYPOINTS list replaces the template's path as a whole; without one the copied path
  // stays.
  if (const Zelvo::XMLNode* list = node.getChild(L"WAYPOINTS")) {
    waypoints_ = Zelvo::Retained<TransportWaypoints>::adopt(new TransportWaypoints(*list));
  }
}

TimeTransportPart::TimeTransportPart(const TimeTransportPart& other) : TimeRenderObject(other) {
  copyTransportData(other);
  setEbene(other.getEbene());
}

TimeTransportPart::~TimeTransportPart() {
  // Adopting takes over the list's reference, so each record is released at the end of its turn,
  // after its item has been told. No ON_REMOVE fires here.
  for (TimeTransportProduct* product : products_) {
    const auto listed = Zelvo::Retained<TimeTransportProduct>::adopt(product);
    product->item->setTransport(nullptr);
  }
  products_.clear();
}

void TimeTransportPart::copyTransportData(const TimeTransportPart& other) {
  stopped_ = other.stopped_;
  speed_ = other.speed_;
  waypoints_.reset();
  // A new waypoint object for each part, so the copy does not share its path with the template.
  if (other.waypoints_) {
    waypoints_ =
        Zelvo::Retained<TransportWaypoints>::adopt(new TransportWaypoints(*other.waypoints_));
  }
}

TimeRenderObject* TimeTransportPart::clone() const {
  return new TimeTransportPart(*this);
}

TimeRenderObject* TimeTransportPart::hitTest(const D3DXVECTOR2& point, bool onlyUnmarked) {
  return TimeRenderObject::hitTest(point, onlyUnmarked) ? this : nullptr;
}

// ---- taking items on and off

TimeTransportProduct* TimeTransportPart::addProduct(TimeTransportObject* item, bool atA,
                                                    float startTime, float parameterMark) {
  if (!item) {
    return nullptr;
  }
  // An item already riding here keeps its ride as it is: the new start time and mark are ignored
  // and no ON_ADD fires.
  for (TimeTransportProduct* product : products_) {
    if (product->item == item) {
      return product;
    }
  }
  if (!waypoints_) {
    return nullptr;
  }
  item->setTransport(this);
  auto* product =
      new TimeTransportProduct(item, waypoints_->buildInterpolation(), this, parameterMark);
  products_.push_back(product);
  // End A is time 0 and end B the path's total: with legs of 2 and 3 an item added at B starts at
  // 5. A startTime of 0 or more overrides the end.
  const float entry = atA ? 0.0f : product->interpolation.total;
  product->interpolation.setTime(startTime >= 0.0f ? startTime : entry);
  // Connected after setTime, so that setting the entry time cannot reach onEnd as an arrival.
  product->interpolation.passedStart.connect(this, &TimeTransportPart::onEndA);
  product->interpolation.passedEnd.connect(this, &TimeTransportPart::onEndB);
  // Placed at once: a frame drawn before the part's next step (or on a
  // stopped part, which takes none) shows the item where it rides, not
  // where its template stood.
  placeItem(*product);
  fireItemEvent(ON_ADD, item, L"ADD");
  return product;
}

TimeTransportProduct* TimeTransportPart::addProductAtA(TimeTransportObject* item, float startTime,
                                                       float mark) {
  return addProduct(item, true, startTime, mark);
}

TimeTransportProduct* TimeTransportPart::addProductAtB(TimeTransportObject* item, float startTime,
                                                       float mark) {
  return addProduct(item, false, startTime, mark);
}

void TimeTransportPart::removeProduct(TimeTransportObject* item) {
  // Keeps the item valid through the whole loop, even when a record released in it held the last
  // other reference.
  const Zelvo::Retained<TimeTransportObject> keep(item);
  TimeEventParams params(this);
  params.addObject(item, L"PARAM_0");
  params.addObject(transport_, L"PARAM_1");
  params.addString(L"REMOVE", L"ACTION");
  // Going from the back, an erase does not shift the entries still to come. The size is checked
  // again because an ON_REMOVE handler may shorten the list.
  for (std::size_t i = products_.size(); i-- > 0;) {
    if (i >= products_.size() || products_[i]->item != item) {
      continue;
    }
    // The record leaves the list before the event, so a handler that removes the same item does
    // not meet it again; the adopted reference keeps it alive until this turn ends.
    const auto listed = Zelvo::Retained<TimeTransportProduct>::adopt(products_[i]);
    products_.erase(products_.begin() + static_cast<std::ptrdiff_t>(i));
    fireEvent(ON_REMOVE, params);
    item->setTransport(nullptr);
  }
}

bool TimeTransportPart::passOn(TimeTransportProduct& /*product*/, bool /*atA*/,
                               float /*overshoot*/) {
  // With no neighbour to take it, the record stays on this part.
  return false;
}

float TimeTransportPart::getSpeed() const {
  return stopped_ ? 0.0f : speed_;
}

// ---- geometry

const D3DXMATRIX& TimeTransportPart::screenTransform(const Placement& rect) const {
  // The same bits give the same transform; any other rectangle (a -0 for a
  // 0 too) makes it again.
  if (!rectTransformKnown_ || std::memcmp(&rect, &transformedRect_, sizeof rect) != 0) {
    transformedRect_ = rect;
    rectTransform_ = Zelvo::BaseSprite::getTransform(rect);
    rectTransformKnown_ = true;
  }
  return rectTransform_;
}

D3DXVECTOR2 TimeTransportPart::toScreen(const D3DXVECTOR2& relative) const {
  const Placement rect = getLocation(true);
  // Scales to the rectangle's size before the transform: (0.5, 0.5) on a 200 by 100 rectangle
  // becomes (100, 50).
  const D3DXVECTOR2 local(relative.x * rect.size.x, relative.y * rect.size.y);
  D3DXVECTOR2 screen;
  D3DXVec2TransformCoord(&screen, &local, &screenTransform(rect));
  return screen;
}

D3DXVECTOR2 TimeTransportPart::getEndPoint(const bool& atA) const {
  if (!waypoints_ || waypoints_->getWaypoints().empty()) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  const auto& points = waypoints_->getWaypoints();
  return toScreen(atA ? points.front().position : points.back().position);
}

TimeTransportPart::NearestPoint TimeTransportPart::nearestPoint(const D3DXVECTOR2& point) const {
  NearestPoint nearest{0.0f, std::numeric_limits<float>::infinity()};
  if (!waypoints_ || waypoints_->getWaypoints().empty()) {
    return nearest;
  }
  constexpr int kPieces = 10;
  const float total = waypoints_->getTotalTime();
  // A path of its own, so sampling does not disturb the time of a ride.
  TransportWaypoints::Path path = waypoints_->buildInterpolation();
  const auto sampleAt = [&](int index) {
    path.setTime(total * static_cast<float>(index) / kPieces);
    return toScreen(path.inner.current);
  };
  D3DXVECTOR2 from = sampleAt(0);
  for (int piece = 0; piece < kPieces; ++piece) {
    const D3DXVECTOR2 to = sampleAt(piece + 1);
    const D3DXVECTOR2 along = to - from;
    const float lengthSquared = along.x * along.x + along.y * along.y;
    const D3DXVECTOR2 offset = point - from;
    // How far along the piece the point's perpendicular foot lies, held between its two ends. A
    // piece without length counts as its start, which also avoids dividing by zero.
    const float u =
        lengthSquared > 0.0f
            ? std::clamp((offset.x * along.x + offset.y * along.y) / lengthSquared, 0.0f, 1.0f)
            : 0.0f;
    const D3DXVECTOR2 gap = offset - along * u;
    const float distanceSquared = gap.x * gap.x + gap.y * gap.y;
    // On a tie the earlier piece wins. With a total of 5, piece 3 and u 0.5 the time is 5 * 3.5 /
    // 10 = 1.75.
    if (distanceSquared < nearest.distanceSquared) {
      nearest = {total * (static_cast<float>(piece) + u) / kPieces, distanceSquared};
    }
    from = to;
  }
  return nearest;
}

float TimeTransportPart::getTotalTime() const {
  return waypoints_ ? waypoints_->getTotalTime() : 0.0f;
}

void TimeTransportPart::placeItem(TimeTransportProduct& product) const {
  // Only the position is replaced; the item keeps the rest of its placement, such as its size.
  Placement rect = product.item->getLocation(true);
  rect.position = toScreen(product.interpolation.inner.current);
  product.item->moveTo(rect, false, 0.0);
}

// ---- the step

void TimeTransportPart::update(double dt) {
  TimeRenderObject::update(dt);
  if (products_.empty() || stopped_ || speed_ == 0.0f) {
    return;
  }
  // A handler may drop the last other reference to this part while the loop still runs.
  const Zelvo::Retained<TimeTransportPart> keep(this);
  // Read once, so a handler that changes the speed affects the next step and not the records left
  // in this one.
  const float speed = getSpeed();
  // End handlers may hand records on or drop them: each stays alive until
  // its visit is over.
  const Zelvo::RetainedSnapshot<TimeTransportProduct> visit(products_);
  for (std::size_t i = visit.size(); i-- > 0;) {
    TimeTransportProduct* product = visit[i];
    // A record dropped by an earlier handler is still in the snapshot but no longer on the list,
    // so it is skipped. One added during the step is not in the snapshot and first moves in the
    // next.
    if (!product->halted && holds(product)) {
      advance(*product, speed, dt);
    }
  }
}

void TimeTransportPart::advance(TimeTransportProduct& product, float speed, double dt) {
  const float before = product.interpolation.time;
  // With dt 0.5 and speed 2 a record moves by 1, or by -1 when it runs backwards.
  const auto step =
      static_cast<float>(dt * static_cast<double>(speed) * (product.backwards ? -1.0 : 1.0));
  product.interpolation.update(step);
  const float after = product.interpolation.time;
  placeItem(product);
  const float mark = product.parameterMark;
  // Tests both directions, since time falls for a backward ride.
  const bool passed = (before <= mark && mark <= after) || (after <= mark && mark <= before);
  if (mark < 0.0f || before == after || !passed) {
    return;
  }
  // Pulls the ride back so that handlers find the item exactly on the mark: going from 0.9 to 1.2
  // with a mark at 1.0 ends at 1.0, and the remaining 0.2 is dropped.
  product.interpolation.setTime(mark);
  placeItem(product);
  fireItemEvent(ON_PARAM_REACHED, product.item.get(), L"PARAM_REACHED");
  // Cleared before notifyProduct and reached, so that a new mark set by either of them lasts.
  product.parameterMark = -1.0f;
  product.item->notifyProduct(product);
  product.reached.emit(product);
}

// ---- the ends

bool TimeTransportPart::holds(const TimeTransportProduct* product) const {
  return std::find(products_.begin(), products_.end(), product) != products_.end();
}

TimeTransportProduct* TimeTransportPart::findRecord(const TransportWaypoints::Path& path) const {
  for (TimeTransportProduct* product : products_) {
    // The signal hands over only the path, so the record is found by the address of the path
    // inside it.
    if (&product->interpolation == &path) {
      return product;
    }
  }
  return nullptr;
}

void TimeTransportPart::onEndA(TransportWaypoints::Path& path, const float& overshoot) {
  onEnd(path, true, overshoot);
}

void TimeTransportPart::onEndB(TransportWaypoints::Path& path, const float& overshoot) {
  onEnd(path, false, overshoot);
}

void TimeTransportPart::onEnd(TransportWaypoints::Path& path, bool atA, float overshoot) {
  TimeTransportProduct* found = findRecord(path);
  if (!found) {
    return;
  }
  // Keeps the record alive while the event, the item and the listeners run, as any of them may
  // take it off the part.
  const Zelvo::Retained<TimeTransportProduct> product(found);
  fireItemEvent(atA ? ON_TRANSPORT_END_A : ON_TRANSPORT_END_B, product->item.get(), L"ON_END");
  product->item->notifyProduct(*product);
  product->reached.emit(*product);
  // Checked again because a handler may have removed the record; only one still listed is offered
  // on. A record that was taken leaves without ON_REMOVE, and its item's link is not touched here.
  if (holds(found) && passOn(*found, atA, overshoot)) {
    erase(found);
  }
}

void TimeTransportPart::erase(TimeTransportProduct* product) {
  const auto at = std::find(products_.begin(), products_.end(), product);
  // passOn may already have taken the record off the list; its reference must be released only
  // once.
  if (at != products_.end()) {
    const auto listed = Zelvo::Retained<TimeTransportProduct>::adopt(product);
    products_.erase(at);
  }
}

void TimeTransportPart::fireItemEvent(std::size_t index, TimeTransportObject* item,
                                      const wchar_t* action) {
  if (!hasEvent(index)) {
    return;
  }
  TimeEventParams params(this);
  params.addObject(item, L"PARAM_0");
  params.addObject(transport_, L"PARAM_1");
  params.addString(action, L"ACTION");
  fireEvent(index, params);
}

}  // namespace TimeManagement
