#pragma once
// What the object editor, the save commands and the terrain's placements
// ask of the registry of the world's objects: objects by name, every
// object, a place for the copies they make, and the names their commands
// complete. The object manager implements it.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

class SceneObjekt;
class TypedConsoleCommand;

class ObjektRegistry {
 public:
  virtual ~ObjektRegistry() = default;
  // Null when no object has that name.
  virtual SceneObjekt* findObject(const std::wstring& name) = 0;
  // Appends every object whose name contains `part` and answers how many it
  // appended. An empty text appends every entry, an empty one (a name no
  // object holds yet) as null.
  virtual std::int32_t findObjects(const std::wstring& part, std::vector<SceneObjekt*>& out) = 0;
  // With adopt the registry takes over the caller's reference and destroys
  // an object it refuses (its name is taken); without, it takes its own.
  virtual bool addObject(SceneObjekt* object, bool adopt) = 0;
  // Appends `lead` followed by each registered name that begins with
  // `prefix`.
  virtual void offerNames(const std::wstring& prefix, const std::wstring& lead,
                          std::vector<std::wstring>& completions) = 0;

  // The completions of a command whose first argument is an object: the
  // names that begin with it, always or only while it is the one argument
  // typed.
  void offerFirstName(const TypedConsoleCommand& line, std::vector<std::wstring>& completions);
  void offerFirstNameAlone(const TypedConsoleCommand& line, std::vector<std::wstring>& completions);
};

}  // namespace Zelvo
