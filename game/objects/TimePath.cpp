/*
 * Joins path parts into a graph and sends items along it, one leg at a time. init() resolves the
 * connections' names to vertices and parts, and the route search works on those parts. sendItem()
 * stores the legs found as a route, and startLeg() puts the item on a part. The record the part
 * returns signals the end of the leg, which starts the next one or finishes the route. Either way
 * the path emits arrived when the item's journey ends, including when it could not ride at all.
 */
#include "game/objects/TimePath.h"

#include <algorithm>
#include <string>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimePathPart.h>
#include <game/objects/TimePathRouteSearch.h>
#include <game/objects/TimePathVertex.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportObject.h>
#include <game/objects/TimeTransportProduct.h>

namespace TimeManagement {

TimePath::TimePath(const Zelvo::XMLNode& node) : TimeTransport(node) {
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const auto* source = dynamic_cast<const TimePath*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      copyPathData(*source);
    }
  }
  // The node's parts and connections join those of the template. As findPart() takes the first
  // match, a template's part wins over a later one of the same name.
  readPath(node);
}

TimePath::TimePath(const TimePath& other) : TimeTransport(other) {
  copyPathData(other);
}

TimePath::~TimePath() {
  // The signals are cut first so that no record can call back into a path being destroyed. The
  // graph is cleared while the parts still exist, since clearGraph() writes to them.
  for (const auto& route : routes_) {
    if (route->record) {
      route->record->reached.disconnect(this);
    }
  }
  routes_.clear();
  clearGraph();
  Zelvo::releaseAll(parts_);
}

TimeRenderObject* TimePath::clone() const {
  return new TimePath(*this);
}

void TimePath::copyPathData(const TimePath& other) {
  // The sub-objects copied from the other path include its parts: they
  // make way for the path's own clones.
  const std::vector<TimeRenderObject*> subs = getSubs();
  for (TimeRenderObject* sub : subs) {
    if (dynamic_cast<TimePathPart*>(sub)) {
      removeSub(sub);
    }
  }
  Zelvo::releaseAll(parts_);
  for (const TimePathPart* part : other.parts_) {
    appendPart(static_cast<TimePathPart*>(part->clone()));
  }
  connections_.clear();
  for (const auto& connection : other.connections_) {
    auto copy = std::make_unique<TimePathConnection>(*connection);
    // These pointers lead into the other path's graph. The copy keeps the names, and init()
    // resolves them against its own parts and vertices.
    copy->part = nullptr;
    copy->vertex1 = nullptr;
    copy->vertex2 = nullptr;
    connections_.push_back(std::move(copy));
  }
}

void TimePath::readPath(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"PATH_PART")) {
    appendPart(new TimePathPart(child));
  }
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"PATH_CONNECTION")) {
    connections_.push_back(std::make_unique<TimePathConnection>(child));
  }
}

// parts_ holds the reference that came from new or clone(), and releaseAll() gives it back.
void TimePath::appendPart(TimePathPart* part) {
  parts_.push_back(part);
  addSub(part, false);
}

// ---- the graph

void TimePath::init() {
  TimeTransport::init();
  // Lets init() run again without doubling vertices or connections.
  clearGraph();
  for (const auto& connection : connections_) {
    // Connections that use the same vertex name meet there: A to B and B to C make three vertices,
    // with both connections at B.
    connection->vertex1 = vertexNamed(connection->v1);
    connection->vertex2 = vertexNamed(connection->v2);
    connection->vertex1->addConnection(connection.get());
    connection->vertex2->addConnection(connection.get());
    connection->part = findPart(connection->partName);
    if (connection->part) {
      connection->part->setVertices(connection->vertex1, connection->vertex2);
    } else {
      logObjectsWarning(L"TimePath \"" + getName() + L"\": the connection from \"" +
                        connection->v1 + L"\" to \"" + connection->v2 + L"\" names no part \"" +
                        connection->partName + L"\"; routes do not use it");
    }
  }
}

// Every pointer to a vertex is reset before the vertices are released, so none is left dangling.
void TimePath::clearGraph() {
  for (TimePathPart* part : parts_) {
    part->setVertices(nullptr, nullptr);
  }
  for (const auto& connection : connections_) {
    connection->part = nullptr;
    connection->vertex1 = nullptr;
    connection->vertex2 = nullptr;
  }
  Zelvo::releaseAll(vertices_);
}

TimePathVertex* TimePath::vertexNamed(const std::wstring& name) {
  if (TimePathVertex* vertex = findVertex(name)) {
    return vertex;
  }
  vertices_.push_back(new TimePathVertex(name));
  return vertices_.back();
}

TimePathPart* TimePath::findPart(const std::wstring& name) const {
  const auto at = std::find_if(parts_.begin(), parts_.end(),
                               [&](const TimePathPart* part) { return part->getName() == name; });
  return at == parts_.end() ? nullptr : *at;
}

TimePathVertex* TimePath::findVertex(const std::wstring& name) const {
  const auto at =
      std::find_if(vertices_.begin(), vertices_.end(),
                   [&](const TimePathVertex* vertex) { return vertex->getName() == name; });
  return at == vertices_.end() ? nullptr : *at;
}

std::vector<PathLeg> TimePath::findRoute(const D3DXVECTOR2& start, const D3DXVECTOR2& goal) const {
  return TimePathRouteSearch(parts_).findRoute(start, goal);
}

// ---- items under way

void TimePath::addObject(TimeTransportObject* item) {
  sendItem(item, D3DXVECTOR2(0.0f, 0.0f));
}

// Answers an empty list even while items ride; hasRoute() tells whether a given item is under way.
std::vector<TimeTransportObject*> TimePath::getObjects(bool /*sorted*/) {
  return {};
}

void TimePath::sendItem(TimeTransportObject* item, const D3DXVECTOR2& target) {
  if (!item) {
    return;
  }
  // Dropping the old route may give up the last other reference to the item, which is still needed
  // below.
  const Zelvo::Retained<TimeTransportObject> keep(item);
  // A new route replaces the old one, and the item stops riding its leg.
  if (dropRoute(item) && item->getTransport()) {
    item->getTransport()->removeProduct(item);
  }
  std::vector<PathLeg> legs = findRoute(item->getLocation(true).position, target);
  if (legs.empty()) {
    // Parts that do not join (or no parts at all): the item does not ride,
    // and whoever sent it goes on from where it stands.
    logObjectsWarning(L"TimePath \"" + getName() + L"\": no route for \"" + item->getName() +
                      L"\" to (" + std::to_wstring(static_cast<int>(target.x)) + L", " +
                      std::to_wstring(static_cast<int>(target.y)) +
                      L"); it goes on from where it stands");
    arrived.emit(item);
  } else {
    auto route = std::make_unique<Route>();
    route->item.reset(item);
    route->legs.assign(legs.begin(), legs.end());
    // The route must be listed before startLeg(), which looks it up by item.
    routes_.push_back(std::move(route));
    startLeg(item);
  }
  TimeTransport::addObject(item);
}

bool TimePath::hasRoute(const TimeTransportObject* item) const {
  return findRouteOf(item) != nullptr;
}

TimePath::Route* TimePath::findRouteOf(const TimeTransportObject* item) const {
  const auto at = std::find_if(routes_.begin(), routes_.end(),
                               [&](const auto& route) { return route->item == item; });
  return at == routes_.end() ? nullptr : at->get();
}

bool TimePath::dropRoute(const TimeTransportObject* item) {
  const auto at = std::find_if(routes_.begin(), routes_.end(),
                               [&](const auto& route) { return route->item == item; });
  if (at == routes_.end()) {
    return false;
  }
  // A record may outlive its route, so it must not report to the path any more.
  if ((*at)->record) {
    (*at)->record->reached.disconnect(this);
  }
  // Releasing the item may reach code that looks at the routes.
  const std::unique_ptr<Route> gone = std::move(*at);
  routes_.erase(at);
  return true;
}

// Takes the next leg off the route. With three legs, sendItem() starts the first and leaves two;
// each reached signal starts another, and the signal that finds none left finishes the route.
void TimePath::startLeg(TimeTransportObject* item) {
  Route* route = findRouteOf(item);
  if (!route || route->legs.empty()) {
    return;
  }
  // Copied, because pop_front() destroys the entry.
  const PathLeg leg = route->legs.front();
  route->legs.pop_front();
  // The item leaves the part it rode before it is put on the next.
  if (TimeTransportPart* last = item->getLastTransport()) {
    last->removeProduct(item);
  }
  TimeTransportProduct* record = leg.part->addProductAtA(item, leg.start, leg.end);
  if (!record) {
    logObjectsWarning(L"TimePath \"" + getName() + L"\": \"" + item->getName() +
                      L"\" cannot ride the part \"" + leg.part->getName() +
                      L"\" (it has no waypoints); the item stops here");
    const Zelvo::Retained<TimeTransportObject> keep(item);
    // The remaining legs go with the route, which is gone before listeners hear of the arrival.
    dropRoute(item);
    arrived.emit(item);
    return;
  }
  // Set before the signal can fire, because onProductReached() ignores a record that is not the
  // route's current one.
  route->record = record;
  record->backwards = leg.backwards;
  record->reached.connect(this, &TimePath::onProductReached);
  // A leg without length is reported as reached right here, so the route moves on at once. The
  // record is held meanwhile because the handler takes the item off its part, which may release
  // it.
  if (leg.start == leg.end) {
    const Zelvo::Retained<TimeTransportProduct> held(record);
    record->reached.emit(*record);
  }
}

void TimePath::onProductReached(TimeTransportProduct& record) {
  record.reached.disconnect(this);
  TimeTransportObject* item = record.item.get();
  Route* route = findRouteOf(item);
  // A record left from an earlier leg or a replaced route does not match and must not advance the
  // present route.
  if (!route || route->record != &record) {
    return;
  }
  // The record is done and already disconnected, so dropRoute() has nothing more to cut on it.
  route->record = nullptr;
  if (route->legs.empty()) {
    finish(item);
  } else {
    startLeg(item);
  }
}

void TimePath::finish(TimeTransportObject* item) {
  const Zelvo::Retained<TimeTransportObject> keep(item);
  if (TimeTransportPart* last = item->getLastTransport()) {
    last->removeProduct(item);
  }
  // The route goes before the signal, so that a listener can send the item off again with
  // sendItem() without its new route being dropped here.
  dropRoute(item);
  arrived.emit(item);
}

}  // namespace TimeManagement
