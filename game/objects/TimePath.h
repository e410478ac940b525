#pragma once
// A path: a transport container of path parts joined into a graph at named
// vertices, along which items (carriers above all) are sent to a point.
// Made for TYPE="PATH":
//
//   <RENDER_OBJECT TYPE="PATH" NAME="Weg" VORLAGE="...">
//     <PATH_PART NAME="Gang" VORLAGE="Stueck"> ...a track part... </PATH_PART>
//     <PATH_PART NAME="Flur"> ... </PATH_PART>
//     <PATH_CONNECTION V1="Tor" V2="Ecke" PATH="Gang"/>
//     <PATH_CONNECTION V1="Ecke" V2="Lager" PATH="Flur"/>
//     <EVENT TYPE="ON_ADD" EVENT_NAME="..."/>
//   </RENDER_OBJECT>
//
// A template path gives its parts (cloned) and connections; parts the
// object already has from elsewhere are replaced by them.
//
// An item sent to a point rides the cheapest chain of parts from where it
// is nearest the path to where the point is nearest (TimePathRouteSearch),
// one leg after the other as an ordinary ride on each part; when the last
// leg ends the item leaves the path and `arrived` is emitted. An item that
// cannot get there (no route) does not move and arrives at once. Sending an
// item again replaces its earlier route.
//
// The parts are sub-objects of the path, which advances and draws them. The
// path holds one reference on each part, on each vertex and on each routed
// item.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <game/objects/PathLeg.h>
#include <game/objects/TimePathConnection.h>
#include <game/objects/TimeTransport.h>

namespace TimeManagement {

class TimePathPart;
class TimePathVertex;
class TimeTransportProduct;

class TimePath : public TimeTransport {
 public:
  explicit TimePath(const Zelvo::XMLNode& node);
  // Clones of the parts and copies of the connections; no routes, and
  // vertices only once the copy starts.
  TimePath(const TimePath& other);
  ~TimePath() override;

  TimeRenderObject* clone() const override;
  // Starts the parts, then joins them into the graph of vertices.
  void init() override;
  // Sends the item towards the path point nearest the screen point (0, 0).
  void addObject(TimeTransportObject* item) override;
  // Items on a path are not listed.
  std::vector<TimeTransportObject*> getObjects(bool sorted) override;

  // Routes the item from where it is to the path point nearest `target`.
  void sendItem(TimeTransportObject* item, const D3DXVECTOR2& target);
  std::vector<PathLeg> findRoute(const D3DXVECTOR2& start, const D3DXVECTOR2& goal) const;
  bool hasRoute(const TimeTransportObject* item) const;

  // The first of exactly that name, or null.
  TimePathPart* findPart(const std::wstring& name) const;
  TimePathVertex* findVertex(const std::wstring& name) const;
  const std::vector<TimePathPart*>& getParts() const { return parts_; }
  const std::vector<TimePathVertex*>& getVertices() const { return vertices_; }

  // An item whose route has ended (or that has no route).
  sigslot::signal1<TimeTransportObject*> arrived;

 private:
  // An item under way: the legs it has not started yet and the ride record
  // of the leg it is on (null between legs).
  struct Route {
    Zelvo::Retained<TimeTransportObject> item;
    std::deque<PathLeg> legs;
    TimeTransportProduct* record = nullptr;
  };

  void copyPathData(const TimePath& other);
  void readPath(const Zelvo::XMLNode& node);
  // Takes over the caller's reference.
  void appendPart(TimePathPart* part);
  void clearGraph();
  TimePathVertex* vertexNamed(const std::wstring& name);
  Route* findRouteOf(const TimeTransportObject* item) const;
  // Forgets the item's route; false when it had none.
  bool dropRoute(const TimeTransportObject* item);
  // Puts the item on its route's next leg.
  void startLeg(TimeTransportObject* item);
  void onProductReached(TimeTransportProduct& record);
  // The route is over: the item leaves the path and arrives.
  void finish(TimeTransportObject* item);

  std::vector<TimePathPart*> parts_;  // one reference each
  std::vector<std::unique_ptr<TimePathConnection>> connections_;
  std::vector<TimePathVertex*> vertices_;  // one reference each
  std::vector<std::unique_ptr<Route>> routes_;
};

}  // namespace TimeManagement
