#pragma once
// A piece of track: a level object that moves the items riding on it along
// its waypoints, laid over its own rectangle, so that the items follow when
// the part is moved or turned. At either end it tells the level script and
// tries to hand the item on (belt parts know their neighbours).
//
//   <RENDER_OBJECT TYPE="FLIESSBAND_PART" NAME="Stueck" VORLAGE="..."> ...base keys...
//     <WAYPOINTS NAME="Gerade"> <WAYPOINT POS_REL="0 0.5"/> <WAYPOINT POS_REL="1 0.5" DELTA="2"/>
//     </WAYPOINTS> <EVENT TYPE="ON_TRANSPORT_END_B" EVENT_NAME="..."/>
//   </RENDER_OBJECT>
//
// Its events carry "PARAM_0" the item, "PARAM_1" the owning belt (null when
// none) and an "ACTION": ON_TRANSPORT_END_A / _B "ON_END", ON_ADD "ADD",
// ON_REMOVE "REMOVE", ON_PARAM_REACHED "PARAM_REACHED".
//
// Each ride record holds one reference on its item; the owning belt is not
// held (the belt forgets its parts' link to it when it goes).

#include <vector>

#include <game/objects/TimeRenderObject.h>
#include <game/objects/TransportWaypoints.h>

namespace TimeManagement {

class TimeTransport;
class TimeTransportObject;
class TimeTransportProduct;

class TimeTransportPart : public TimeRenderObject {
 public:
  enum PartEvent : std::size_t {
    ON_TRANSPORT_END_A = EVENT_COUNT,
    ON_TRANSPORT_END_B,
    ON_ADD,
    ON_REMOVE,
    ON_PARAM_REACHED,
    PART_EVENT_COUNT
  };

  explicit TimeTransportPart(const Zelvo::XMLNode& node);
  // The settings and a copy of the waypoints; no items and no owner.
  TimeTransportPart(const TimeTransportPart& other);
  ~TimeTransportPart() override;

  TimeRenderObject* clone() const override;
  void update(double dt) override;
  // A hit on the part or one of its sub-objects is the part.
  TimeRenderObject* hitTest(const D3DXVECTOR2& point, bool onlyUnmarked) override;

  // Takes the item on at an end (startTime < 0) or at startTime; the record
  // the item already has here, or null without waypoints.
  virtual TimeTransportProduct* addProduct(TimeTransportObject* item, bool atA, float startTime,
                                           float parameterMark);
  TimeTransportProduct* addProductAtA(TimeTransportObject* item, float startTime, float mark);
  TimeTransportProduct* addProductAtB(TimeTransportObject* item, float startTime, float mark);
  // Drops every record of the item.
  virtual void removeProduct(TimeTransportObject* item);
  // Hands a record that reached an end to the part beyond it; true when the
  // other part took it.
  virtual bool passOn(TimeTransportProduct& product, bool atA, float overshoot);
  // Time units per second; 0 while stopped.
  virtual float getSpeed() const;

  void setSpeed(const float& speed) { speed_ = speed; }
  void setStopped(const bool& stopped) { stopped_ = stopped; }
  bool isStopped() const { return stopped_; }
  void setTransport(TimeTransport* transport) { transport_ = transport; }
  TimeTransport* getTransport() const { return transport_; }
  // The screen point of end A or B on the part's current rectangle.
  D3DXVECTOR2 getEndPoint(const bool& atA) const;
  // Where along the waypoints the part passes closest to a screen point:
  // the path on the current rectangle is sampled at eleven even times and
  // the nearest of the ten straight pieces between them is taken. Without
  // waypoints the distance is infinite.
  struct NearestPoint {
    float time;
    float distanceSquared;
  };
  NearestPoint nearestPoint(const D3DXVECTOR2& point) const;
  float getTotalTime() const;
  const std::vector<TimeTransportProduct*>& getProducts() const { return products_; }
  const TransportWaypoints* getWaypoints() const { return waypoints_.get(); }

 private:
  void copyTransportData(const TimeTransportPart& other);
  // The screen point of (x, y) relative to the current rectangle.
  D3DXVECTOR2 toScreen(const D3DXVECTOR2& relative) const;
  // The transform of `rect`, the part's rectangle on screen.
  const D3DXMATRIX& screenTransform(const Placement& rect) const;
  void placeItem(TimeTransportProduct& product) const;
  void advance(TimeTransportProduct& product, float speed, double dt);
  bool holds(const TimeTransportProduct* product) const;
  TimeTransportProduct* findRecord(const TransportWaypoints::Path& path) const;
  void onEndA(TransportWaypoints::Path& path, const float& overshoot);
  void onEndB(TransportWaypoints::Path& path, const float& overshoot);
  void onEnd(TransportWaypoints::Path& path, bool atA, float overshoot);
  void fireItemEvent(std::size_t index, TimeTransportObject* item, const wchar_t* action);
  void erase(TimeTransportProduct* product);

  Zelvo::Retained<TransportWaypoints> waypoints_;
  std::vector<TimeTransportProduct*> products_;  // one reference each
  bool stopped_ = false;
  float speed_ = 1.0f;
  TimeTransport* transport_ = nullptr;
  // The last rectangle's transform: every item on the part is placed in
  // every step, mostly while the part stands still.
  mutable Placement transformedRect_;
  mutable D3DXMATRIX rectTransform_;
  mutable bool rectTransformKnown_ = false;
};

}  // namespace TimeManagement
