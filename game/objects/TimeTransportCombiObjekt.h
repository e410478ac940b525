#pragma once
// A product being put together: a transport item that collects other items
// as its sub-objects (a parcel with its letter and stamp). Its "ACCEPTS"
// records (TimeAcceptRule) say which items it takes, how many it needs to be
// full and how many it may hold. Made for TYPE="TRANSPORT_COMBIOBJEKT":
//
//   <RENDER_OBJECT TYPE="TRANSPORT_COMBIOBJEKT" NAME="Paket" SPEED="2" VORLAGE="...">
//     <ACCEPTS MIN_ANZ="1" GOAL="Oben"> <ACCEPT NAME_ACCEPT="Brief"/> </ACCEPTS>
//     <EVENT TYPE="ON_FULL" EVENT_NAME="PaketFertig"/>
//   </RENDER_OBJECT>
//
// Events: ON_COMBINE ("COMBINE", "PARAM_0" the absorbed object), ON_FULL
// ("FULL"), ON_CLEAR ("CLEAR"); each with "PARAM_1" the belt the object
// rides on, when it rides on one.
//
// Counts are recomputed from the sub-objects after every change (recount):
// once parts of two records are held, every part moves to its record's
// "GOAL" placement at the object's speed and counts twice.

#include <vector>

#include <game/objects/TimeAcceptRule.h>
#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

class TimeTransportCombiObjekt : public TimeTransportObject {
 public:
  enum CombiEvent : std::size_t { ON_COMBINE = EVENT_COUNT, ON_FULL, ON_CLEAR, COMBI_EVENT_COUNT };

  explicit TimeTransportCombiObjekt(const Zelvo::XMLNode& node);
  TimeTransportCombiObjekt(const TimeTransportCombiObjekt& other);

  TimeRenderObject* clone() const override;
  // A hit on the object or one of its parts is the object.
  TimeRenderObject* hitTest(const D3DXVECTOR2& point, bool onlyUnmarked) override;

  // Whether the object takes the item now: a combination item when every
  // one of its parts is taken, else the first record for the item's name
  // while it holds fewer than its maximum.
  bool accepts(const TimeTransportObject* item) const;
  // Another object with at least one part, each of which this one takes.
  bool acceptsAllSubs(const TimeRenderObject* other) const;
  static bool canCombine(const TimeTransportCombiObjekt* a, const TimeTransportCombiObjekt* b);
  // The one that takes all the other's parts absorbs the other.
  static void combineObjects(TimeTransportCombiObjekt* a, TimeTransportCombiObjekt* b);
  // Every record holds at least its minimum.
  bool isFull() const;
  // Takes one item in as a part (or absorbs a combination item).
  void combine(TimeTransportObject* item);
  // Takes every part of the other, which is emptied and marked combined.
  void combineAll(TimeTransportCombiObjekt* other);
  // Drops every part; counts 0.
  void clear();
  void recount(double speed);

  const std::vector<TimeAcceptRule>& getRules() const { return rules_; }

 private:
  TimeAcceptRule* findRule(const std::wstring& itemName);
  const TimeAcceptRule* findRule(const std::wstring& itemName) const;
  // The part that stands for the item under the record; `handled` when it
  // is not the item itself (a replacement, or nothing).
  TimeRenderObject* partFor(TimeTransportObject* item, const TimeAcceptRule& rule, bool& handled);
  void attach(TimeRenderObject* part, bool adopt);
  void autoCreate(std::size_t filledRecords);
  void moveToGoals(double speed);
  void addRideParam(TimeEventParams& params) const;
  void fireCombiEvent(std::size_t index, TimeRenderObject* param0, const wchar_t* action);
  void callNamed(const std::wstring& eventName, TimeEventParams& params);

  std::vector<TimeAcceptRule> rules_;
  double speed_ = 1.0;
};

}  // namespace TimeManagement
