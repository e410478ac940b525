#pragma once
// The particle templates of the loaded level, in load order, from its
// "partikel.par" (or the shared "base_partikel.par"). The level loader
// empties it before every load.
//
// A particle file:
//   <PARTIKELS>
//     <ANIMATIONEN FILE="Data\Level\Level1\puff.ani"/>    into the animation library
//     <PARTIKEL_FILE FILE="Data\Level\base_partikel.par"/> read next, the same way
//     <PARTIKEL NAME="Puff" ...> ... </PARTIKEL>           see TimePartikel.h
//   </PARTIKELS>
// A repeated name adds a second template; lookups find the first.

#include <string>
#include <vector>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimePartikel;

class TimePartikelManager {
 public:
  // Made on the first call; releases the templates at exit.
  static TimePartikelManager* getInstance();

  TimePartikelManager(const TimePartikelManager&) = delete;
  TimePartikelManager& operator=(const TimePartikelManager&) = delete;

  // Reads the top element of a particle file (whatever its name).
  void load(const Zelvo::XMLNode& root);
  // Releases every template.
  void clear();

  // The first template of exactly that name; null when none. No reference
  // is added.
  TimePartikel* findPartikel(const std::wstring& name) const;
  const std::vector<TimePartikel*>& getPartikels() const { return partikels_; }

 private:
  TimePartikelManager() = default;
  ~TimePartikelManager();

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);

  std::vector<TimePartikel*> partikels_;  // one reference each
};

}  // namespace TimeManagement
