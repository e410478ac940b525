#pragma once
// The HUD elements of the loaded level, in load order, from its
// "timegui.tgi" (or the shared "base_timegui.tgi"). The level loader
// empties the registry before every load, reads the file after the
// counters and binds every element to its window once all level files are
// read; the game advances the elements on every update with the real time
// step, also while the level is paused.
//
// A HUD file:
//   <TIMEGUI>
//     <TIME_GUI_FILE FILE="Data\Level\base_timegui.tgi"/>    read first, the same way
//     <GUI NAME="Score" TYPE="COUNTER" GUI_NAME="HUD_Score"> <COUNTER COUNTER="SCORE"/> </GUI>
//   </TIMEGUI>
// A later element replaces an earlier one of the same name and goes to the
// end of the list. "TYPE": "COUNTER", "COUNTER_TIMER", "PROGRESS_COUNTER",
// "ANIMATION_COUNTER", "SET_TEXTURE_COUNTER"; any other (or none) makes an
// element that only styles its window's label.

#include <string>
#include <vector>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeGUI;

class TimeGUIManager {
 public:
  // Made on the first call, destroyed at program exit.
  static TimeGUIManager* getInstance();

  TimeGUIManager(const TimeGUIManager&) = delete;
  TimeGUIManager& operator=(const TimeGUIManager&) = delete;

  // The element of the kind the node's "TYPE" names; one reference, the
  // caller's. Never null.
  static TimeGUI* create(const Zelvo::XMLNode& node);

  // Reads the top element of a HUD file: first every included file
  // ("TIME_GUI_FILE" with "FILE"), then every "GUI".
  void load(const Zelvo::XMLNode& root);
  // Binds every element to its window, in order.
  void bindAll();
  // Advances every element, in order, by the real time step (seconds).
  void update(double dt);
  // Releases every element.
  void clear();

  // The first element of exactly that name; null when none. No reference
  // is added.
  TimeGUI* findGUI(const std::wstring& name) const;
  const std::vector<TimeGUI*>& getElements() const { return elements_; }

 private:
  TimeGUIManager() = default;
  ~TimeGUIManager();

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);

  std::vector<TimeGUI*> elements_;
};

}  // namespace TimeManagement
