/*
 * Turns two points into ride legs over a graph of parts. Each point is first anchored to its
 * nearest part and one end vertex of it, then a cheapest-first search links the two vertices. The
 * connections found become whole-part legs, whose first and last are trimmed, or joined by an
 * extra leg, to meet the anchor times. The object keeps a reference to the caller's part list, so
 * that list must outlive it.
 */
#include "game/objects/TimePathRouteSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <game/objects/TimePathConnection.h>
#include <game/objects/TimePathPart.h>
#include <game/objects/TimePathVertex.h>

namespace TimeManagement {

namespace {

// One vertex reached by the search: how (the connection from the node
// before) and at what cost.
struct RouteSearchNode {
  const TimePathVertex* vertex;
  // An index rather than a pointer, as it stays valid when the node list grows and moves.
  std::size_t previous;
  const TimePathConnection* connection;
  float cost;
  bool reverse;
};

constexpr std::size_t kRouteSearchNoNode = std::numeric_limits<std::size_t>::max();

// A part's duration as a cost; a duration that is not a number costs as
// much as an impassable part, so that the costs stay ordered.
float routeSearchCostOf(const TimePathPart& part) {
  const float duration = part.getTotalTime();
  return std::isnan(duration) ? std::numeric_limits<float>::infinity() : duration;
}

}  // namespace

TimePathRouteSearch::TimePathRouteSearch(const std::vector<TimePathPart*>& parts) : parts_(parts) {}

TimePathRouteSearch::Anchor TimePathRouteSearch::anchorOf(const D3DXVECTOR2& point) const {
  Anchor anchor;
  float best = std::numeric_limits<float>::infinity();
  for (TimePathPart* part : parts_) {
    const TimeTransportPart::NearestPoint nearest = part->nearestPoint(point);
    // The strict comparison lets the earlier part win a tie. With no parts the anchor keeps its
    // null vertex, and findRoute then returns no legs.
    if (nearest.distanceSquared < best) {
      best = nearest.distanceSquared;
      anchor.part = part;
      anchor.time = nearest.time;
    }
  }
  if (anchor.part) {
    // With a total of 10, time 4 picks vertex A, while 5 and 7 pick vertex B.
    anchor.vertex = anchor.time < anchor.part->getTotalTime() / 2.0f ? anchor.part->getVertexA()
                                                                     : anchor.part->getVertexB();
  }
  return anchor;
}

std::optional<std::vector<TimePathRouteSearch::Step>> TimePathRouteSearch::searchChain(
    const TimePathVertex* from, const TimePathVertex* to) {
  std::vector<RouteSearchNode> nodes{{from, kRouteSearchNoNode, nullptr, 0.0f, false}};
  std::vector<std::size_t> open{0};
  std::vector<const TimePathVertex*> closed;
  const auto isClosed = [&](const TimePathVertex* vertex) {
    return std::find(closed.begin(), closed.end(), vertex) != closed.end();
  };
  while (!open.empty()) {
    const std::size_t current = open.front();
    open.erase(open.begin());
    // A copy, because the push_back below may move the node list while this node is still in use.
    const RouteSearchNode node = nodes[current];
    if (node.vertex == to) {
      // When `from` equals `to` the first node ends the search with an empty chain, which
      // findRoute tells apart from nullopt.
      std::vector<Step> chain;
      for (std::size_t at = current; nodes[at].previous != kRouteSearchNoNode;
           at = nodes[at].previous) {
        chain.push_back({nodes[at].connection, nodes[at].reverse});
      }
      std::reverse(chain.begin(), chain.end());
      return chain;
    }
    // Happens when a connection joins a vertex to itself: the vertex is listed again before it is
    // closed.
    if (isClosed(node.vertex)) {
      continue;
    }
    for (const TimePathConnection* connection : node.vertex->getConnections()) {
      if (!connection->part) {
        continue;
      }
      const bool reverse = node.vertex != connection->vertex1;
      const TimePathVertex* neighbour = reverse ? connection->vertex1 : connection->vertex2;
      if (!neighbour || isClosed(neighbour)) {
        continue;
      }
      const RouteSearchNode reached{neighbour, current, connection,
                                    node.cost + routeSearchCostOf(*connection->part), reverse};
      const auto listed = std::find_if(open.begin(), open.end(), [&](std::size_t index) {
        return nodes[index].vertex == neighbour;
      });
      if (listed == open.end()) {
        open.push_back(nodes.size());
        nodes.push_back(reached);
      } else if (nodes[*listed].cost > reached.cost) {
        // Overwriting is allowed because an open node has no successors yet. If C was reached
        // directly for 9 and then through B for 3 + 4, its entry now costs 7 and points back to B.
        nodes[*listed] = reached;
      }
    }
    closed.push_back(node.vertex);
    // Keeps the cheapest node in front for the next round; being stable, it leaves equal costs in
    // the order they were listed.
    std::stable_sort(open.begin(), open.end(),
                     [&](std::size_t a, std::size_t b) { return nodes[a].cost < nodes[b].cost; });
  }
  return std::nullopt;
}

PathLeg TimePathRouteSearch::legOf(const Step& step) {
  TimePathPart* part = step.connection->part;
  const float total = part->getTotalTime();
  return step.reverse ? PathLeg{part, total, 0.0f, true} : PathLeg{part, 0.0f, total, false};
}

PathLeg TimePathRouteSearch::leaveLeg(const Anchor& anchor) {
  const float total = anchor.part->getTotalTime();
  // The same half test as in anchorOf, so the leg ends at the anchor's vertex: of a total of 10,
  // time 3 rides back to 0 and time 7 rides on to 10.
  return anchor.time < total / 2.0f ? PathLeg{anchor.part, anchor.time, 0.0f, true}
                                    : PathLeg{anchor.part, anchor.time, total, false};
}

PathLeg TimePathRouteSearch::enterLeg(const Anchor& anchor) {
  const float total = anchor.part->getTotalTime();
  return anchor.time > total / 2.0f ? PathLeg{anchor.part, total, anchor.time, true}
                                    : PathLeg{anchor.part, 0.0f, anchor.time, false};
}

std::vector<PathLeg> TimePathRouteSearch::findRoute(const D3DXVECTOR2& start,
                                                    const D3DXVECTOR2& goal) const {
  const Anchor from = anchorOf(start);
  const Anchor to = anchorOf(goal);
  if (!from.vertex || !to.vertex) {
    return {};
  }
  const std::optional<std::vector<Step>> chain = searchChain(from.vertex, to.vertex);
  if (!chain) {
    return {};
  }
  if (chain->empty()) {
    if (from.part == to.part) {
      // Both points lie towards the same end of one part, so the item rides straight between them
      // without touching the vertex.
      return {PathLeg{from.part, from.time, to.time, from.time > to.time}};
    }
    return {leaveLeg(from), enterLeg(to)};
  }
  std::vector<PathLeg> legs;
  for (const Step& step : *chain) {
    legs.push_back(legOf(step));
  }
  if (legs.front().part == from.part) {
    // The chain already rides the start part, so its leg is shortened instead of riding to the
    // vertex and back. On a single part of total 10, from 3 to 7, the leg 0 to 10 becomes 3 to 7
    // after both trims.
    legs.front().start = from.time;
  } else {
    legs.insert(legs.begin(), leaveLeg(from));
  }
  if (legs.back().part == to.part) {
    legs.back().end = to.time;
  } else {
    legs.push_back(enterLeg(to));
  }
  return legs;
}

}  // namespace TimeManagement
