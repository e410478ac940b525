#pragma once
// The base of every visible object of a level: a named, reference-counted 2D
// sprite object with its frame animations, named placements ("locations")
// and tints, a table of level-event names, per-pass render parameters, a
// depth for the draw order and a tree of sub-objects.
//
// Built from a "RENDER_OBJECT" node of the objects file (keys below), copied
// from a template ("VORLAGE") or cloned at run time:
//
//   <RENDER_OBJECT NAME="Haus" VORLAGE="Gebaeude" EBENE="10" ACTUAL_LOCATION="Start">
//     <ANIMATIONS ACTUAL_ANIMATION="Zu" DRAWPARAM_X="SCALE"> "|Zu|" "|Auf|" </ANIMATIONS>
//     <LOCATION NAME="Start" POSITION="100 200" SIZE="64 64"/>
//     <COLOR NAME="Grau" COLOR="FF808080"/>
//     <EVENT TYPE="ON_CLICK" EVENT_NAME="HausGeklickt"/>
//     <RENDER_PARAM NAME="Schatten" RENDER="0"/>
//     <RENDER_OBJECT NAME="Tuer"> ... </RENDER_OBJECT>
//   </RENDER_OBJECT>
//
// Ownership: an object holds one reference on each of its animations, on the
// current animation and on each sub-object; the parent pointer holds none. A
// level event an object fires holds a reference on the object through its
// bundle, so an event may remove the object that fired it.
//
// The implementation is split by topic: construction, copying and the tree
// (TimeRenderObject.cpp), events, marking and the hit test
// (TimeRenderObjectEvents.cpp), motion, depth and drawing
// (TimeRenderObjectMotion.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/Interpolation.h>
#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <game/objects/TimeColorEntry.h>
#include <game/objects/TimeLocation.h>
#include <game/objects/TimeRenderParam.h>
#include <graphics/BaseSprite.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class Texture2D;
class Texture2DAnimation;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeEventParams;
struct TimeRenderContext;

class TimeRenderObject : public Zelvo::NamedObject {
 public:
  // The object events; each indexes the table of level-event names. Object
  // kinds append their own from EVENT_COUNT on.
  enum Event : std::size_t {
    ON_INIT = 0,
    ON_TRANSFORM,
    ON_LOOP,
    ON_CLICK,
    ON_DBL_CLICK,
    ON_MARK,
    ON_UNMARK,
    ON_MOUSE_ENTER,
    ON_MOUSE_LEAVE,
    USER_EVENT1,
    USER_EVENT2,
    USER_EVENT3,
    USER_EVENT4,
    EVENT_COUNT
  };

  // Bits of "SELECTABLE": what the hit test looks at.
  static constexpr std::uint32_t SELECT_ALPHA = 1;       // the texel under the point
  static constexpr std::uint32_t SELECT_QUAD = 2;        // the placement quad
  static constexpr std::uint32_t SELECT_SUBS_FIRST = 4;  // sub-objects before the object

  using Placement = Zelvo::BaseSprite::SpriteDrawRect;

  // From a "RENDER_OBJECT" node; the object has one reference.
  explicit TimeRenderObject(const Zelvo::XMLNode& node);
  // Same name, new running number; everything else as copyFrom takes it,
  // sub-objects and animations cloned. Not marked, no parent.
  TimeRenderObject(const TimeRenderObject& other);
  TimeRenderObject& operator=(const TimeRenderObject&) = delete;
  ~TimeRenderObject() override;

  // A copy of the same kind, with one reference for the caller.
  virtual TimeRenderObject* clone() const;
  // Fires ON_INIT, then initialises the sub-objects.
  virtual void init();
  // One step of dt seconds: placement, current animation, tint, sub-objects.
  virtual void update(double dt);
  // Draws the object and its sub-objects for one render pass.
  virtual void render(const TimeRenderContext& context);
  // With adopt true the caller's reference passes to this object; adding a
  // sub-object twice keeps one entry.
  virtual void addSub(TimeRenderObject* child, bool adopt);
  virtual void removeSub(TimeRenderObject* child);
  // The draw-order depth (larger is drawn later).
  virtual float getDepth();
  virtual void setEbene(float ebene);
  // This object or a descendant under `point` (level pixels), or null.
  virtual TimeRenderObject* hitTest(const D3DXVECTOR2& point, bool onlyUnmarked);

  // Takes the settings of a template: events, render parameters, sub-objects
  // (cloned), animations (cloned), placements, tints and both blends; not the
  // name, running number, depth base, parent or marked state.
  void copyFrom(const TimeRenderObject& source);

  // ---- tree
  const std::vector<TimeRenderObject*>& getSubs() const { return subs_; }
  TimeRenderObject* getParent() const { return parent_; }
  // This object or the first descendant (depth first) of exactly that name.
  TimeRenderObject* findInTree(const std::wstring& name);

  // ---- events (an index past the table fires nothing and answers false)
  // Calls the level event named at `index` with the bundle, on behalf of
  // `sender` (this object when null); false when the entry is empty or the
  // script has no such event.
  bool fireEvent(std::size_t index, TimeEventParams& params, Zelvo::NamedObject* sender = nullptr);
  // Whether an event is named at `index`: a bundle for an unnamed one need
  // not be made.
  bool hasEvent(std::size_t index) const;
  // Fires the event at `index` with this object as PARAM_0 and `action` as
  // ACTION, when one is named there.
  void fireSimple(std::size_t index, const wchar_t* action);
  const std::vector<std::wstring>& getEventNames() const { return eventNames_; }
  void setEventName(std::size_t index, const std::wstring& eventName);
  void click();
  void doubleClick();
  void mouseEnter(TimeRenderObject* other = nullptr);
  void mouseLeave(TimeRenderObject* other = nullptr);
  // The deepest object under the mouse: sub-objects last to first, then this.
  TimeRenderObject* findMouseOver();

  // ---- marking
  // False and no change while locked; otherwise sets the flag on this object
  // and its unlocked subtree and answers whether this object's flag changed.
  bool setMarked(bool marked);
  // setMarked, firing ON_MARK / ON_UNMARK only when the flag changed.
  void mark(TimeRenderObject* by);
  void unmark(TimeRenderObject* by);
  void setMarkedBy(TimeRenderObject* by, bool marked);
  void setMarkLocked(bool locked) { markLocked_ = locked; }
  bool isMarked() const { return marked_; }
  bool isMarkLocked() const { return markLocked_; }
  bool isMouseOver() const { return mouseOver_; }
  // Appends the marked objects of the subtree; with noDescend a marked
  // object's sub-objects are not looked at.
  void collectMarked(std::vector<TimeRenderObject*>& out, bool noDescend);

  // ---- placement
  // With absolute, a parent's absolute x, y and rotation are added (when the
  // placement is relative to the parent).
  Placement getLocation(bool absolute) const;
  // `placement` minus this object's absolute x, y and rotation.
  Placement toLocal(const Placement& placement) const;
  // Moves at `speed` (t per second); speed 0 or less jumps at once.
  void moveTo(const Placement& placement, bool relativeToParent, double speed);
  void gotoLocation(const std::wstring& name, double speed);
  void gotoLocationNr(std::size_t index, double speed);
  const std::vector<TimeLocation>& getLocations() const { return locations_; }
  // A copy of the first keyframe of that name, else an empty record.
  TimeLocation findLocation(const std::wstring& name) const;
  // With replace, an entry of the same name is overwritten, else appended.
  void addLocation(const TimeLocation& location, bool replace);
  bool isRelativeToParent() const { return relativeToParent_; }

  // ---- tint
  void setColor(const std::wstring& name, double speed);
  void setColorNr(std::size_t index, double speed);
  D3DXCOLOR getColor() const { return colour_.current; }
  const std::vector<TimeColorEntry>& getColors() const { return colours_; }
  void addColor(const std::wstring& name, const D3DXCOLOR& colour, bool replace);
  const D3DXCOLOR& getMarkColor() const { return markColor_; }

  // ---- animations
  void setActualAnimation(std::size_t index);
  void setActualAnimationByName(const std::wstring& name);
  Zelvo::Texture2DAnimation* getActualAnimation() const { return actualAnimation_.get(); }
  const std::vector<Zelvo::Texture2DAnimation*>& getAnimations() const { return animations_; }
  std::uint32_t getDrawParamX() const { return drawParamX_; }
  std::uint32_t getDrawParamY() const { return drawParamY_; }

  // ---- depth
  float getEbene() const { return ebene_; }
  void setEbeneTerm(const std::wstring& termName);
  void setUseEbeneTerm(bool use);
  bool isYposAsEbene() const { return yposAsEbene_; }

  // ---- render parameters
  // The last entry for the pass, else the default.
  TimeRenderParam getRenderParam(const std::wstring& passName) const;
  void addRenderParam(const TimeRenderParam& param);

  std::uint32_t getObjectId() const { return objectId_; }
  std::uint32_t getSelectable() const { return selectable_; }
  bool getAddSubsToManager() const { return addSubsToManager_; }

 protected:
  // Sub-objects that are listed by the object manager themselves, so that the
  // manager (not this object) advances and draws them.
  void setAddSubsToManager(bool on) { addSubsToManager_ = on; }
  // Fills the event table from the node's "EVENT" children whose "TYPE" is
  // one of `words`, the first of which names entry `firstIndex`; kinds call
  // it with their own words after growing the table (growEventTable).
  void readEvents(const Zelvo::XMLNode& node, const wchar_t* const* words, std::size_t count,
                  std::size_t firstIndex);
  void growEventTable(std::size_t size);
  // What a kind draws over the object's own sprite and under the
  // sub-objects drawn last, also without a current animation (not when the
  // pass does not draw the object); the base draws nothing.
  virtual void drawOverOwnSprite(const TimeRenderContext& context);
  // The object's own sprite: the current frame into the absolute placement.
  void drawOwnSprite(const TimeRenderContext& context, const TimeRenderParam& param);
  // The drawn colour for a pass parameter: the picking colour, or the colour
  // key times the tint (times the mark colour while marked).
  D3DXCOLOR passColour(const TimeRenderParam& param) const;
  // The colour key times the tint.
  D3DXCOLOR keyedTint(const TimeRenderParam& param) const;
  // A current frame cut down, drawn with the object's fit flags.
  void drawFrame(const TimeRenderContext& context, Zelvo::Texture2D* texture, const RECT& source,
                 const Placement& placement, D3DCOLOR colour) const;

 private:
  void setDefaults();
  void readAnimations(const Zelvo::XMLNode& node);
  void readLocations(const Zelvo::XMLNode& node);
  void readColours(const Zelvo::XMLNode& node);
  void readRenderParams(const Zelvo::XMLNode& node);
  void readDepthAndFlags(const Zelvo::XMLNode& node);
  void readSubObjects(const Zelvo::XMLNode& node);
  // Takes one reference of its own on `animation` and hears its loops.
  void addAnimation(Zelvo::Texture2DAnimation* animation);
  void makeCurrent(Zelvo::Texture2DAnimation* animation);
  void rebuildDrawSubs();
  void reevaluateDepth();
  // The end of the placement blend is heard only while ON_TRANSFORM names an
  // event: an item on a track ends an at-once move in every step, and most
  // objects have nothing to tell when it does.
  void followTransformEvent();
  void onTransformEnd(Zelvo::Interpolation<Placement, float>& blend);
  void onAnimationLoop(Zelvo::Texture2DAnimation& animation);
  void onSubDepthChanged(TimeRenderObject* sub, float depth);
  bool alphaHit(const D3DXVECTOR2& point, const Placement& placement) const;

  // What every step reads first, side by side and next to the reference
  // count (a level holds thousands of objects, and each step visits them
  // all); the public signal comes after the private members for that.
  Zelvo::Retained<Zelvo::Texture2DAnimation> actualAnimation_;
  TimeRenderObject* parent_ = nullptr;
  bool relativeToParent_ = true;
  bool addSubsToManager_ = false;
  bool yposAsEbene_ = false;
  bool useEbeneTerm_ = false;
  bool hearsTransformEnd_ = false;
  std::vector<TimeRenderObject*> subs_;  // one reference each
  Zelvo::Interpolation<D3DXCOLOR, float> colour_{D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)};
  Zelvo::Interpolation<Placement, float> location_{Placement()};

  std::vector<TimeLocation> locations_;
  std::vector<Zelvo::Texture2DAnimation*> animations_;  // one reference each
  std::vector<TimeColorEntry> colours_;
  std::uint32_t drawParamX_ = 1;
  std::uint32_t drawParamY_ = 1;
  std::uint32_t objectId_ = 0;
  std::vector<TimeRenderObject*> drawSubs_;  // subs_ in depth order
  std::vector<std::wstring> eventNames_;
  std::vector<TimeRenderParam> renderParams_;
  TimeRenderParam defaultRenderParam_;
  bool depthDirty_ = true;
  float ebene_ = 0.0f;
  float depth_ = 0.0f;
  std::wstring ebeneTerm_;
  bool marked_ = false;
  bool markLocked_ = false;
  D3DXCOLOR markColor_{1.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t selectable_ = SELECT_ALPHA | SELECT_QUAD | SELECT_SUBS_FIRST;
  bool mouseOver_ = false;
  bool subsDirty_ = true;
  bool drawSubsFirst_ = false;

 public:
  // Emitted with the object and its new depth whenever a change makes the
  // depth be evaluated again.
  sigslot::signal2<TimeRenderObject*, float> depthChanged;
};

}  // namespace TimeManagement
