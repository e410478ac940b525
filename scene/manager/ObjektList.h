#pragma once
// A list of scene objects that holds no references but follows their
// destroyed signals: an object that goes leaves the list, so the list never
// hands out a destroyed object.

#include <vector>

#include <core/sigslot.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class ObjektList : public sigslot::has_slots<> {
 public:
  ObjektList() = default;
  ObjektList(const ObjektList&) = delete;
  ObjektList& operator=(const ObjektList&) = delete;

  // Replaces the list.
  void assign(const std::vector<SceneObjekt*>& objects);
  void clear();
  const std::vector<SceneObjekt*>& get() const { return objects_; }

 private:
  void onDestroyed(NamedObject* object);

  std::vector<SceneObjekt*> objects_;
};

}  // namespace Zelvo
