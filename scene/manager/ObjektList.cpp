#include "scene/manager/ObjektList.h"

#include <algorithm>

namespace Zelvo {

void ObjektList::assign(const std::vector<SceneObjekt*>& objects) {
  clear();
  objects_ = objects;
  for (SceneObjekt* object : objects_) {
    object->destroyed.connect(this, &ObjektList::onDestroyed);
  }
}

void ObjektList::clear() {
  for (SceneObjekt* object : objects_) {
    object->destroyed.disconnect(this);
  }
  objects_.clear();
}

void ObjektList::onDestroyed(NamedObject* object) {
  // Compared as named objects: a dying object is no more than that.
  std::erase_if(objects_, [object](const NamedObject* listed) { return listed == object; });
}

}  // namespace Zelvo
