#pragma once
// The route search of a path: from the part nearest a start point to the
// part nearest a goal point, the cheapest chain of connections between the
// parts' nearer vertices (cost: the sum of the parts' durations; of two
// equally cheap chains the one found first), turned into legs in travel
// order. The first leg starts where the start point is nearest, the last
// ends where the goal point is nearest.
//
// No legs: a start or goal part without vertices, or no chain of
// connections between them.

#include <optional>
#include <vector>

#include <game/objects/PathLeg.h>
#include <platform/d3dx9/D3DXVector.h>

namespace TimeManagement {

class TimePathPart;
class TimePathVertex;
struct TimePathConnection;

class TimePathRouteSearch {
 public:
  explicit TimePathRouteSearch(const std::vector<TimePathPart*>& parts);

  std::vector<PathLeg> findRoute(const D3DXVECTOR2& start, const D3DXVECTOR2& goal) const;

 private:
  // Where a point meets the path: its nearest part, the time there and the
  // nearer of the part's two vertices.
  struct Anchor {
    TimePathPart* part = nullptr;
    float time = 0.0f;
    TimePathVertex* vertex = nullptr;
  };
  // One connection of a chain and the direction it is ridden in.
  struct Step {
    const TimePathConnection* connection;
    bool reverse;  // from "V2" to "V1"
  };

  Anchor anchorOf(const D3DXVECTOR2& point) const;
  // The cheapest chain of connections between the vertices; none when the
  // goal cannot be reached.
  static std::optional<std::vector<Step>> searchChain(const TimePathVertex* from,
                                                      const TimePathVertex* to);
  static PathLeg legOf(const Step& step);
  // From the anchor's time to the nearer end of its part.
  static PathLeg leaveLeg(const Anchor& anchor);
  // From the nearer end of the anchor's part to the anchor's time.
  static PathLeg enterLeg(const Anchor& anchor);

  const std::vector<TimePathPart*>& parts_;
};

}  // namespace TimeManagement
