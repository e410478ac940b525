#pragma once
// The loaded level's objects: the top-level objects in insertion order, the
// templates ("VORLAGEN") that other objects copy, a draw list in depth order,
// the factory that makes an object of the kind a node's "TYPE" names, and the
// reader of the objects file:
//
//   <OBJECTS>
//     <ANIMATIONEN FILE="Data\Level\Level1\level1.ani"/>     (animation library files)
//     <OBJECT_FILE FILE="Data\Level\gemeinsam.obj"/>         (read whole, first)
//     <VORLAGEN> <RENDER_OBJECT NAME="Gebaeude" .../> </VORLAGEN>
//     <OBJEKTE> <RENDER_OBJECT NAME="Haus" VORLAGE="Gebaeude" .../> </OBJEKTE>
//   </OBJECTS>
//
// The sections are read in that order whatever their order in the file; only
// the first "VORLAGEN" and "OBJEKTE" count. Included files are read before the
// including file's templates, so a file can use the templates of the files it
// includes. Templates are never initialised, updated, drawn or picked.
//
// Each list entry holds one reference. The draw list holds none; picking
// runs through the list from the last object back (list order, not depth).

#include <cstddef>
#include <string>
#include <vector>

#include <core/sigslot.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeRenderObject;
struct TimeRenderContext;

class TimeRenderObjectManager : public sigslot::has_slots<> {
 public:
  // Made on the first call; releases every object and template at exit.
  static TimeRenderObjectManager* getInstance();

  TimeRenderObjectManager() = default;
  TimeRenderObjectManager(const TimeRenderObjectManager&) = delete;
  TimeRenderObjectManager& operator=(const TimeRenderObjectManager&) = delete;
  ~TimeRenderObjectManager() override;

  // Reads the root of an objects file into the registry (adds; see clear).
  void load(const Zelvo::XMLNode& root);
  // A new object of the kind "TYPE" names, one reference for the caller.
  static TimeRenderObject* createObject(const Zelvo::XMLNode& node);

  // Takes over one reference from the caller. An object listed already moves
  // to the end and keeps its one entry (the handed reference is given back).
  // False and no change while templates are read.
  bool addObject(TimeRenderObject* object);
  // Drops every entry of the object, releasing their references; false when
  // there was none or while templates are read.
  bool removeObject(TimeRenderObject* object);

  // The first top-level object, or descendant of one, of exactly that name.
  TimeRenderObject* findObject(const std::wstring& name) const;
  // The same among the templates.
  TimeRenderObject* findVorlage(const std::wstring& name) const;
  const std::vector<TimeRenderObject*>& getObjects() const { return objects_; }
  const std::vector<TimeRenderObject*>& getTemplates() const { return templates_; }
  bool isReadingTemplates() const { return readingTemplates_; }

  // One step of every top-level object, in the order of the list as the step
  // began: objects removed meanwhile still take theirs (and live until the
  // step ends), objects added wait for the next step.
  void update(double dt);
  // Every top-level object in depth order (equal depths in list order).
  void render(const TimeRenderContext& context);
  // The object hit at `point`, asking from the last object back.
  TimeRenderObject* pick(const D3DXVECTOR2& point, bool onlyUnmarked) const;
  TimeRenderObject* findMouseOver() const;
  std::vector<TimeRenderObject*> collectMarked(bool noDescend) const;
  // ON_INIT of every object, from the last to the first; objects added or
  // removed meanwhile do not disturb the pass.
  void initAll();
  // Releases every object and template.
  void clear();

  // The draw list as the next render draws it.
  const std::vector<TimeRenderObject*>& getDrawList();

 private:
  // Reads one file's root, its includes first.
  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);
  void readTemplates(const Zelvo::XMLNode& section);
  void readObjects(const Zelvo::XMLNode& section);
  void onDepthChanged(TimeRenderObject* object, float depth);

  // A step in progress (steps may nest): see update.
  class Step;
  // Called before the list changes: every step in progress keeps the list
  // as it stood, with a reference on each object, unless it does already.
  void holdListForSteps();

  Step* innermostStep_ = nullptr;
  std::vector<TimeRenderObject*> objects_;
  std::vector<TimeRenderObject*> drawList_;
  std::vector<TimeRenderObject*> templates_;
  bool drawOrderDirty_ = true;
  bool readingTemplates_ = false;
};

}  // namespace TimeManagement
