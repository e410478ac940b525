#pragma once
// The spawn manager: decides which item comes next onto a conveyor belt and
// which part is made for a combination object, from the level's combination
// recipes (CombiParts), read from "spawn.spn":
//
//   <SPAWN>
//     <SPAWN_FILE FILE="..."/>                  (read first, by the same rules)
//     <VORLAGEN> <COMBI NAME="Basis" .../> </VORLAGEN>
//     <COMBI NAME="Paket" VORLAGE="Basis"> ... </COMBI>
//     <ACTIVE_COMBIS> "|Paket|" </ACTIVE_COMBIS>
//   </SPAWN>
//
// A recipe replaces an earlier one of the same name. Only "ACTIVE_COMBIS"
// activates recipes; a recipe that is not active still offers its parts while
// it has open products.
//
// The draw for a belt is weighted by the parts' ratings, with the game's
// generator (platform::crt::rand): the first candidate whose running sum of ratings
// reaches rand() / 32767 of the total.

#include <string>
#include <vector>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeTransportCombiObjekt;
class TimeTransportObject;

class TimeFliessbandSpawn {
 public:
  // One combination recipe (TimeFliessbandSpawnCombiParts.h).
  class CombiParts;

  // Made on the first call; releases the recipes at exit.
  static TimeFliessbandSpawn* getInstance();

  TimeFliessbandSpawn() = default;
  TimeFliessbandSpawn(const TimeFliessbandSpawn&) = delete;
  TimeFliessbandSpawn& operator=(const TimeFliessbandSpawn&) = delete;
  ~TimeFliessbandSpawn();

  void load(const Zelvo::XMLNode& root);
  void clear();

  // The first recipe template of exactly that name, or null.
  CombiParts* findVorlage(const std::wstring& name) const;
  const std::vector<CombiParts*>& getRecipes() const { return recipes_; }

  // A new item on the belt of that name (listed with the object manager),
  // or null.
  TimeTransportObject* spawnForBelt(const std::wstring& beltName);
  bool canCreateMatching(const TimeTransportCombiObjekt* target) const;
  // A new item the combination object takes (listed with the object
  // manager, on no belt), or null.
  TimeTransportObject* createMatching(const TimeTransportCombiObjekt* target);

  void removeSpawned(const std::wstring& objectName);
  void registerByName(const std::wstring& name);
  void unregisterByName(const std::wstring& name);
  // The tutorial events of the active recipes, in recipe order.
  std::vector<std::wstring> getTutorialEvents() const;

 private:
  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);

  std::vector<CombiParts*> recipes_;    // one reference each
  std::vector<CombiParts*> templates_;  // one reference each
};

}  // namespace TimeManagement
