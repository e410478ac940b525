#pragma once
// The render-param names of the loaded level, in file order. The level is
// drawn once per name: the level loader empties the list before every load
// and fills it from the level's "render.rnd", whose root element's free
// texts are the names:
//
//   <RENDER> "|Boden|" "|Objekte|" </RENDER>

#include <string>
#include <vector>

namespace Zelvo {
class BaseSprite;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeCamera;

class TimeRenderParamList {
 public:
  // Made on the first call, freed at program exit.
  static TimeRenderParamList* getInstance();

  TimeRenderParamList() = default;
  TimeRenderParamList(const TimeRenderParamList&) = delete;
  TimeRenderParamList& operator=(const TimeRenderParamList&) = delete;

  // Appends every free text of the root, in order; duplicates stay.
  void load(const Zelvo::XMLNode& root);
  void clear() { names_.clear(); }
  const std::vector<std::wstring>& getNames() const { return names_; }

  // Draws the level once per name, in list order.
  void renderAll(Zelvo::BaseSprite& sprite, TimeCamera& camera) const;

 private:
  std::vector<std::wstring> names_;
};

}  // namespace TimeManagement
