#pragma once
// What the object editor asks of the registry whose objects it edits:
// objects by name, and a place for the copies it makes. The object manager
// implements it.

#include <string>

namespace Zelvo {

class SceneObjekt;

class ObjektRegistry {
 public:
  virtual ~ObjektRegistry() = default;
  // Null when no object has that name.
  virtual SceneObjekt* findObject(const std::wstring& name) = 0;
  // With adopt the registry takes over the caller's reference and destroys
  // an object it refuses (its name is taken); without, it takes its own.
  virtual bool addObject(SceneObjekt* object, bool adopt) = 0;
};

}  // namespace Zelvo
